#pragma once
// The decisions of a publish that sends only what changed, from the publish record and the
// server's listing of the remote folder: which files need not go again, and which files the
// album no longer has may be removed from the server.
#include <QSet>
#include <QStringList>
#include <optional>

#include "publish_record.h"
#include "remote_listing.h"

namespace albryn::upload {

class PublishComparison {
 public:
  // remote is nothing when the folder could not be listed: then nothing counts as unchanged
  // and nothing is removed.
  PublishComparison(PublishRecord record, std::optional<RemoteSizes> remote);

  // Whether the record's file under name was made from this very source (unchanged since) and
  // the server still holds it at the size that was sent; true also means the content would be
  // the same, without reading or shrinking the source.
  bool sameSource(const QString& name, const SourceStamp& source) const;
  // Whether the record says these bytes (by size and hash) were sent under name, and the server
  // still holds that many.
  bool sameContent(const QString& name, qint64 size, const QByteArray& hash) const;
  // A file arrived whole under name.
  void arrived(const QString& name, const PublishedFile& file) { record_.put(name, file); }

  // The files the record says were published here that the album no longer has and that the
  // server still holds at the recorded size. Records of files the server no longer holds as
  // they were sent are dropped: those files are no longer ours to remove.
  QStringList removable(const QSet<QString>& albumNames);
  void removed(const QString& name) { record_.forget(name); }

  bool listed() const { return remote_.has_value(); }
  const PublishRecord& record() const { return record_; }

 private:
  bool onServer(const PublishedFile& file, const QString& name) const;

  PublishRecord record_;
  std::optional<RemoteSizes> remote_;
};

}  // namespace albryn::upload
