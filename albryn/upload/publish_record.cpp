/*
 * Keeps a PublishRecord as a JSON file named from a hash of its site key, with the site key inside
 * the file and one entry per remote file name. load builds the key, reads the file when there is
 * one under the size limit, and keeps only well-formed entries. save writes every entry back
 * through SafeFileWriter with owner-only permissions.
 */
#include "publish_record.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <sys/stat.h>

#include "cache_folder.h"
#include "ftp_address.h"
#include "safe_file_writer.h"

namespace albryn::upload {

namespace {

// A record is the program's own file, yet it is read as any file: a larger one is not ours.
constexpr qint64 kRecordLimit = 64 << 20;
// The length of a hex XXH3-128 hash: 16 bytes written as 32 hex digits. fromJson drops any entry
// whose hash has another length.
constexpr qsizetype kHashLength = 32;

// One site's folder, the same however the host was typed ("Host", "ftp://host:21").
QString siteKey(const QString& host, const QString& user, const QString& folder) {
  const auto parsed = parseFtpHost(host, 21);
  const QString where =
      parsed ? parsed->host.toLower() + ":" + QString::number(parsed->port) : host.trimmed().toLower();
  return "ftp://" + user + "@" + where + folder;
}

QJsonObject toJson(const PublishedFile& file) {
  return {{"size", file.size},
          {"xxh3_128", QString::fromLatin1(file.hash)},
          {"source", file.source.path},
          {"sourceSize", file.source.size},
          {"sourceModified", file.source.modifiedMs},
          {"variant", file.source.variant}};
}

std::optional<PublishedFile> fromJson(const QJsonObject& o) {
  PublishedFile file;
  // Missing numbers read as -1, so an entry without a size yields nothing and load skips it. A
  // missing source size stays -1, which never equals the stamp of a readable file.
  file.size = o.value("size").toInteger(-1);
  file.hash = o.value("xxh3_128").toString().toLatin1();
  file.source = {o.value("source").toString(), o.value("sourceSize").toInteger(-1),
                 o.value("sourceModified").toInteger(-1), o.value("variant").toString()};
  if (file.size < 0 || file.hash.size() != kHashLength) return std::nullopt;
  return file;
}

}  // namespace

SourceStamp StampOf(const QString& path, const QString& variant) {
  const QFileInfo info(path);
  // A path that is not a plain file gets size -1, which PublishComparison::sameSource never
  // accepts, so such a source is always sent again.
  if (!info.isFile()) return {path, -1, -1, variant};
  return {path, info.size(), info.lastModified().toMSecsSinceEpoch(), variant};
}

QString PublishRecord::recordsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/albryn/published";
}

PublishRecord PublishRecord::load(const QString& host, const QString& user, const QString& folder) {
  PublishRecord record;
  record.site_ = siteKey(host, user, folder);
  // The file name is the first 32 hex digits of the SHA-256 of the site key: it is the same for
  // every load of one site and holds only hex characters.
  const QByteArray name = QCryptographicHash::hash(record.site_.toUtf8(), QCryptographicHash::Sha256).toHex();
  record.path_ = recordsFolder() + "/" + QString::fromLatin1(name.left(32)) + ".json";
  QFile file(record.path_);
  // A missing, unreadable or oversized file gives an empty record for this site, and that record
  // still saves to path_.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kRecordLimit) return record;
  const QJsonObject root = QJsonDocument::fromJson(file.read(kRecordLimit)).object();
  if (root.value("site").toString() != record.site_) return record;  // another site's, by chance
  const QJsonObject files = root.value("files").toObject();
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (const auto entry = fromJson(it.value().toObject())) record.files_[it.key()] = *entry;
  }
  return record;
}

const PublishedFile* PublishRecord::find(const QString& name) const {
  const auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

void PublishRecord::put(const QString& name, const PublishedFile& file) { files_[name] = file; }

void PublishRecord::forget(const QString& name) { files_.erase(name); }

QStringList PublishRecord::names() const {
  QStringList out;
  for (const auto& entry : files_) out << entry.first;
  return out;
}

std::optional<WriteFailure> PublishRecord::save() const {
  QJsonObject files;
  for (const auto& [name, file] : files_) files.insert(name, toJson(file));
  const QJsonObject root{{"site", site_}, {"files", files}};
  // The folder must exist before the writer opens its file inside it.
  MakeOwnerOnlyFolder(recordsFolder());
  SafeFileWriter writer(path_);
  writer.limitPermissions(S_IRUSR | S_IWUSR);
  // commit runs only after open and write both succeed; otherwise the writer is left uncommitted
  // and its failure() is returned.
  if (writer.open() && writer.write(QJsonDocument(root).toJson(QJsonDocument::Compact))) writer.commit();
  return writer.failure();
}

}  // namespace albryn::upload
