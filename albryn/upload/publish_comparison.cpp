/*
 * Answers a publish's questions from the record and the remote listing: a file counts as already
 * sent only when the record has it and the listing shows its name at exactly the recorded size.
 */
#include "publish_comparison.h"

namespace albryn::upload {

PublishComparison::PublishComparison(PublishRecord record, std::optional<RemoteSizes> remote)
    : record_(std::move(record)), remote_(std::move(remote)) {}

bool PublishComparison::onServer(const PublishedFile& file, const QString& name) const {
  if (!remote_) return false;
  const auto it = remote_->find(name);
  // A recorded size of 1200 against a listed 1180 means the file is not on the server, so
  // sameSource and sameContent both say no.
  return it != remote_->end() && it->second == file.size;
}

bool PublishComparison::sameSource(const QString& name, const SourceStamp& source) const {
  const PublishedFile* file = record_.find(name);
  return file && source.size >= 0 && file->source == source && onServer(*file, name);
}

bool PublishComparison::sameContent(const QString& name, qint64 size, const QByteArray& hash) const {
  const PublishedFile* file = record_.find(name);
  return file && !hash.isEmpty() && file->size == size && file->hash == hash && onServer(*file, name);
}

QStringList PublishComparison::removable(const QSet<QString>& albumNames) {
  QStringList names;
  if (!remote_) return names;
  // names() builds its list before the loop, so forget() inside the loop leaves the iteration
  // alone, and find() cannot return null here.
  for (const QString& name : record_.names()) {
    if (albumNames.contains(name)) continue;
    if (onServer(*record_.find(name), name))
      names << name;
    else
      record_.forget(name);
  }
  return names;
}

}  // namespace albryn::upload
