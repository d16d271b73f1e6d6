/*
 * Keeps, per output folder, a text record of how each thumbnail was made, so that stillRight can
 * tell whether a file may be reused. Load fills a name-keyed map, put and remove edit it, and save
 * rewrites the whole file. Each line holds fifteen space-separated fields, and reuse hinges on
 * comparing StampOf results with the stored stamps.
 */
#include "thumbnail_record.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <sys/stat.h>

#include "cache_folder.h"

namespace albryn::webgen {

namespace {

// The first line must equal this exactly; any other header makes Load return an empty record.
const QByteArray kHeader = QByteArrayLiteral("albryn thumbnail record 1");
// A record is a line per thumbnail; a file far beyond any album's is not read.
constexpr qint64 kMaxRecordBytes = 64 << 20;
// Two names, two stamps of five numbers, then width, height and shape: 2 + 10 + 3 = 15.
constexpr int kFields = 15;

// For example, tv_sec 2 and tv_nsec 5 give 2000000005.
qint64 Nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

QString RecordPathFor(const QString& outputFolder) {
  const QFileInfo folder(outputFolder);
  const QString canonical = folder.canonicalFilePath();
  // A folder that does not exist yet has no canonical path, so its absolute path names it instead.
  const QString name = canonical.isEmpty() ? folder.absoluteFilePath() : canonical;
  const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
  // The first 32 hex digits (128 bits) of the SHA-256 of that path name the record file.
  return CacheFolder() + QStringLiteral("/thumbnail-records/") + QString::fromLatin1(hash.left(32));
}

QByteArray Encoded(const QString& text) { return QUrl::toPercentEncoding(text); }
QString Decoded(const QByteArray& field) { return QString::fromUtf8(QByteArray::fromPercentEncoding(field)); }

void AppendStamp(QList<QByteArray>& fields, const FileStamp& s) {
  fields << QByteArray::number(quint64(s.device)) << QByteArray::number(quint64(s.inode))
         << QByteArray::number(s.size) << QByteArray::number(s.modifiedNs)
         << QByteArray::number(s.changedNs);
}

// Reads five numbers from fields at *at; false when any is not one.
bool ReadStamp(const QList<QByteArray>& fields, qsizetype& at, FileStamp& s) {
  bool ok[5];
  s.device = dev_t(fields[at++].toULongLong(&ok[0]));
  s.inode = ino_t(fields[at++].toULongLong(&ok[1]));
  s.size = fields[at++].toLongLong(&ok[2]);
  s.modifiedNs = fields[at++].toLongLong(&ok[3]);
  s.changedNs = fields[at++].toLongLong(&ok[4]);
  return ok[0] && ok[1] && ok[2] && ok[3] && ok[4];
}

QByteArray EntryLine(const QString& fileName, const ThumbnailEntry& e) {
  QList<QByteArray> fields{Encoded(fileName), Encoded(e.source)};
  AppendStamp(fields, e.sourceStamp);
  AppendStamp(fields, e.outputStamp);
  fields << QByteArray::number(e.width) << QByteArray::number(e.height) << Encoded(e.shape);
  return fields.join(' ') + '\n';
}

// The entry of one line, and its file name; nothing for a line that does not parse.
std::optional<std::pair<QString, ThumbnailEntry>> ParseLine(const QByteArray& line) {
  const QList<QByteArray> fields = line.split(' ');
  if (fields.size() != kFields) return std::nullopt;
  ThumbnailEntry e;
  // Stamps occupy fields 2 to 11, so width is field 12, height 13 and shape 14.
  qsizetype at = 2;
  bool widthOk = false, heightOk = false;
  if (!ReadStamp(fields, at, e.sourceStamp) || !ReadStamp(fields, at, e.outputStamp)) return std::nullopt;
  e.width = fields[at++].toInt(&widthOk);
  e.height = fields[at++].toInt(&heightOk);
  if (!widthOk || !heightOk) return std::nullopt;
  e.source = Decoded(fields[1]);
  e.shape = Decoded(fields[at]);
  const QString fileName = Decoded(fields[0]);
  // The name must be a plain file in the output folder, since stillRight and save append it to
  // folder_.
  if (fileName.isEmpty() || fileName.contains(u'/')) return std::nullopt;
  return std::pair{fileName, e};
}

}  // namespace

std::optional<FileStamp> StampOf(const QString& path) {
  struct stat info {};
  // A missing path, a failed stat or anything but a regular file, such as a directory, gives no
  // stamp.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return FileStamp{info.st_dev, info.st_ino, qint64(info.st_size), Nanoseconds(info.st_mtim),
                   Nanoseconds(info.st_ctim)};
}

ThumbnailRecord ThumbnailRecord::Load(const QString& outputFolder) {
  ThumbnailRecord record;
  record.folder_ = outputFolder;
  record.path_ = RecordPathFor(outputFolder);
  QFile file(record.path_);
  // Any failure returns the empty record, which only means every thumbnail is made again.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes) return record;
  const QList<QByteArray> lines = file.readAll().split('\n');
  if (lines.value(0) != kHeader) return record;
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (auto entry = ParseLine(lines[i])) record.entries_.insert_or_assign(entry->first, entry->second);
  return record;
}

const ThumbnailEntry* ThumbnailRecord::find(const QString& fileName) const {
  const auto it = entries_.find(fileName);
  return it == entries_.end() ? nullptr : &it->second;
}

const ThumbnailEntry* ThumbnailRecord::madeFrom(const QString& fileName, const QString& source) const {
  const ThumbnailEntry* entry = find(fileName);
  // A source that has vanished gives no stamp, which never equals the stored one.
  return entry && entry->source == source && StampOf(source) == entry->sourceStamp ? entry : nullptr;
}

const ThumbnailEntry* ThumbnailRecord::stillRight(const QString& fileName, const QString& source,
                                                  const QString& shape) const {
  const ThumbnailEntry* entry = find(fileName);
  // The shape is compared first: it costs no look at the disk.
  const bool right = entry && entry->shape == shape && madeFrom(fileName, source) &&
                     StampOf(folder_ + fileName) == entry->outputStamp;
  return right ? entry : nullptr;
}

void ThumbnailRecord::put(const QString& fileName, const ThumbnailEntry& entry) {
  entries_.insert_or_assign(fileName, entry);
}

void ThumbnailRecord::remove(const QString& fileName) { entries_.erase(fileName); }

bool ThumbnailRecord::save() const {
  if (!MakeOwnerOnlyFolder(QFileInfo(path_).absolutePath())) return false;
  QByteArray text = kHeader + '\n';
  for (const auto& [fileName, entry] : entries_)
    if (StampOf(folder_ + fileName) == entry.outputStamp) text += EntryLine(fileName, entry);
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // QSaveFile writes a temporary file; commit replaces the record only when every write succeeded,
  // so a failed save leaves the old record whole.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(text);
  return file.commit();
}

}  // namespace albryn::webgen
