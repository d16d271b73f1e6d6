#include "album_check.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "backgrounds.h"
#include "gallery_files.h"
#include "generated_files.h"
#include "library_started.h"
#include "open_regular_file.h"
#include "paths.h"
#include "picture_format.h"
#include "thumbnails.h"

namespace albryn::webgen {

namespace {

// Enough of a file for every format judged here.
constexpr qsizetype kHeadBytes = 256;

QString RoleWord(SourceRole role) {
  switch (role) {
    case SourceRole::Picture: return QStringLiteral("the picture ");
    case SourceRole::Background: return QStringLiteral("the background ");
    case SourceRole::Sound: return QStringLiteral("the sound ");
  }
  return {};
}

// The first bytes of an open file; empty on a read error.
QByteArray ReadHead(int fd) {
  QByteArray head(kHeadBytes, Qt::Uninitialized);
  qsizetype done = 0;
  while (done < head.size()) {
    const ssize_t got = ::read(fd, head.data() + done, size_t(head.size() - done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  head.truncate(done);
  return head;
}

// What the image library reads the bytes as is what the role takes: a JPEG or a GIF for a
// picture, and also a PNG or a WebP picture for a background.
bool IsPictureFor(SourceRole role, const QByteArray& head) {
  const auto reads = [&head](PictureFormat format) { return ReadsAs(format, head.constData(), size_t(head.size())); };
  if (reads(PictureFormat::Jpeg) || reads(PictureFormat::Gif)) return true;
  return role == SourceRole::Background && (reads(PictureFormat::Png) || reads(PictureFormat::WebP));
}

QString ContentRefusal(const QString& path, SourceRole role) {
  switch (role) {
    case SourceRole::Picture: return path + QStringLiteral(" is not a JPEG or GIF picture");
    case SourceRole::Background: return path + QStringLiteral(" is not a picture (JPEG, GIF, PNG or WebP)");
    case SourceRole::Sound: return path + QStringLiteral(" is not a sound file");
  }
  return {};
}

// Who a file of the site is, to tell two spellings of one source from two sources.
QString SourceIdentity(const QString& path) {
  struct stat info {};
  if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0)
    return QStringLiteral("file %1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
  return QStringLiteral("path ") + QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

struct SiteFile {
  QString name;      // on the site
  QString what;      // in words, naming its source
  QString identity;  // equal for one source under one name
};

QString Clash(const SiteFile& first, const SiteFile& second) {
  if (first.name == second.name)
    return first.what + QStringLiteral(" and ") + second.what + QStringLiteral(" would both be ") + first.name +
           QStringLiteral(" on the site");
  return first.what + QStringLiteral(" and ") + second.what + QStringLiteral(" would be ") + first.name +
         QStringLiteral(" and ") + second.name +
         QStringLiteral(" on the site: one file on a server that ignores case");
}

}  // namespace

bool IsSoundContent(const QByteArray& head) {
  const auto at = [&head](qsizetype offset, const char* magic) {
    const qsizetype length = qsizetype(std::strlen(magic));
    return head.size() >= offset + length && std::memcmp(head.constData() + offset, magic, size_t(length)) == 0;
  };
  const auto byte = [&head](qsizetype i) { return quint8(head.at(i)); };
  if (at(0, "MThd") || at(0, "OggS") || at(0, ".snd") || at(0, "fLaC") || at(0, ".RMF") || at(0, ".ra\xFD"))
    return true;
  if (at(0, "RIFF") && (at(8, "WAVE") || at(8, "RMID"))) return true;
  if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC"))) return true;
  // An ID3v2 tag before MP3 frames: "ID3", major version 2 to 4.
  if (at(0, "ID3") && head.size() >= 10 && byte(3) >= 2 && byte(3) <= 4) return true;
  // An MPEG audio frame header: the sync bits, a version, a layer, a bit rate and a sample rate
  // that exist.
  if (head.size() >= 4 && byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0) {
    const int version = byte(1) >> 3 & 3, layer = byte(1) >> 1 & 3;
    const int bitRate = byte(2) >> 4, sampleRate = byte(2) >> 2 & 3;
    return version != 1 && layer != 0 && bitRate != 15 && sampleRate != 3;
  }
  return false;
}

std::optional<QString> SourceRefusal(const QString& path, SourceRole role) {
  if (InSystemFolder(path))
    return RoleWord(role) + path + QStringLiteral(" is a system file (under /proc, /sys or /dev), never read");
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;  // nothing there to send
    return RoleWord(role) + path + QStringLiteral(" cannot be read (") +
           QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(")");
  }
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    if (errno == EINVAL) return RoleWord(role) + path + QStringLiteral(" is not a regular file");
    return RoleWord(role) + path + QStringLiteral(" cannot be read (") +
           QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(")");
  }
  const QByteArray head = ReadHead(fd);
  ::close(fd);
  if (role == SourceRole::Sound) {
    if (IsSoundContent(head)) return std::nullopt;
    return ContentRefusal(path, role);
  }
  if (!imaging::LibraryStarted())
    return RoleWord(role) + path + QStringLiteral(" cannot be checked: the image library is not started");
  if (IsPictureFor(role, head)) return std::nullopt;
  return ContentRefusal(path, role);
}

std::optional<WriteFailure> RefusedSource(const AlbumInput& input) {
  const auto refused = [](const QString& why) { return WriteFailure{kRefusedFileNumber, why}; };
  for (const AlbumCopy& copy : AlbumCopies(input.attributes, QString(), input.options.autoSpaceReplacement)) {
    const SourceRole role = copy.kind == AlbumCopy::Kind::Sound ? SourceRole::Sound : SourceRole::Background;
    if (const auto why = SourceRefusal(copy.source, role)) return refused(*why);
  }
  QSet<QString> checked;
  checked.reserve(input.paths.size());
  for (const QString& path : input.paths) {
    if (checked.contains(path)) continue;
    checked.insert(path);
    if (const auto why = SourceRefusal(path, SourceRole::Picture)) return refused(*why);
  }
  return std::nullopt;
}

std::optional<WriteFailure> SharedSiteName(PageStyle style, const AlbumInput& input, const QString& indexPage) {
  const bool autoSpace = input.options.autoSpaceReplacement;
  std::vector<SiteFile> files;
  for (const AlbumCopy& copy : AlbumCopies(input.attributes, QString(), autoSpace))
    files.push_back({copy.destination,
                     RoleWord(copy.kind == AlbumCopy::Kind::Sound ? SourceRole::Sound : SourceRole::Background) +
                         copy.source,
                     SourceIdentity(copy.source)});
  const StyleFlags flags = FlagsForStyle(style, {});
  const bool thumbnails = input.options.thumbnails && ShowsThumbnails(flags);
  QHash<QString, QString> identities;  // of each picture path, found once
  for (const ImageRecord& r : BuildImageRecords(input.paths, input.displayNames, autoSpace)) {
    const QString source = r.sourcePath();
    auto known = identities.constFind(source);
    if (known == identities.constEnd()) known = identities.insert(source, SourceIdentity(source));
    files.push_back({r.webBase + r.extension, RoleWord(SourceRole::Picture) + source, *known});
    if (thumbnails && r.extension.toLower() != QStringLiteral(".gif"))
      files.push_back({ThumbnailBaseFor(r, autoSpace) + r.extension, QStringLiteral("the thumbnail of ") + source,
                       QStringLiteral("thumbnail of ") + *known});
  }
  for (const QString& page : AlbumPageNames(style, indexPage, int(input.paths.size())))
    files.push_back({page, QStringLiteral("the page ") + FolderOf(indexPage) + page, QStringLiteral("page ") + page});

  QHash<QString, qsizetype> byName;  // the case-folded name -> the first file with it
  byName.reserve(qsizetype(files.size()));
  for (qsizetype i = 0; i < qsizetype(files.size()); ++i) {
    const SiteFile& file = files[size_t(i)];
    if (file.name.isEmpty()) continue;
    const QString key = file.name.toCaseFolded();
    const auto found = byName.constFind(key);
    if (found == byName.constEnd()) {
      byName.insert(key, i);
      continue;
    }
    const SiteFile& first = files[size_t(found.value())];
    if (first.identity != file.identity) return WriteFailure{kSharedNameNumber, Clash(first, file)};
  }
  return std::nullopt;
}

std::optional<WriteFailure> CheckAlbum(PageStyle style, const AlbumInput& input, const QString& indexPage) {
  if (auto refused = RefusedSource(input)) return refused;
  return SharedSiteName(style, input, indexPage);
}

}  // namespace albryn::webgen
