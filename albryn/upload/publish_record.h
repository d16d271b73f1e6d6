#pragma once
// What was published to one remote folder of one site: for each file that arrived whole, its
// remote name, its size, a hash of the bytes that were sent (after shrinking), and the local
// file it was made from as it was then. The next publish to the same place compares with it to
// send only what changed and to remove only files it put there itself. The record is a per-user
// file (owner-only) below the data folder; a lost or unreadable record only means that
// everything is sent again.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "content_hash.h"
#include "file_failure.h"

namespace albryn::upload {

// The local file a remote file was made from, with how it was made ("" as it is, else the
// shrink percent): when none of it changed since, the file sent would be the same again.
struct SourceStamp {
  QString path;
  qint64 size = -1;
  qint64 modifiedMs = -1;
  QString variant;
  bool operator==(const SourceStamp&) const = default;
};

struct PublishedFile {
  qint64 size = 0;
  QByteArray hash;  // hex XXH3-128 of the bytes sent (ContentHash)
  SourceStamp source;
};

// The stamp of path as it is now (size and time -1 when it cannot be read).
SourceStamp StampOf(const QString& path, const QString& variant);

class PublishRecord {
 public:
  // The record for the folder (in its normal form) at host, logged in as user; empty when
  // there is none yet or it cannot be read.
  static PublishRecord load(const QString& host, const QString& user, const QString& folder);
  // The folder of the records: "albryn/published" in the per-user data folder.
  static QString recordsFolder();

  const PublishedFile* find(const QString& name) const;
  void put(const QString& name, const PublishedFile& file);
  void forget(const QString& name);
  QStringList names() const;
  // Writes the record safely, owner-only; nothing on success.
  std::optional<WriteFailure> save() const;
  QString path() const { return path_; }

 private:
  QString site_;  // what the record is about, kept in the file to tell records apart
  QString path_;
  std::map<QString, PublishedFile> files_;
};

}  // namespace albryn::upload
