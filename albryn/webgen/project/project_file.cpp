#include "project_file.h"

#include <unistd.h>

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <optional>
#include <vector>

#include "open_regular_file.h"
#include "safe_file_writer.h"

namespace albryn::webgen {

namespace {

const QString kListStart = QStringLiteral("ImageListStart");
const QString kListEnd = QStringLiteral("ImageListEnd");

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; unassigned bytes keep their value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    text += QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

// Splits at CR LF, LF or a lone CR, as line input does. A final line break ends the last line.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  QString line;
  bool open = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines << line;
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines << line;
  return lines;
}

// A project file holds a few kilobytes per hundred pictures; anything larger than this is not
// one, and is not read into memory.
constexpr qint64 kMaxProjectBytes = 16 * 1024 * 1024;

// Reads the whole of the regular file at path into bytes. A pipe or device is refused before it
// is opened (it could block for ever), and so is a file larger than kMaxProjectBytes.
std::optional<WriteFailure> ReadBoundedFile(const QString& path, QByteArray& bytes) {
  const QString accessError = QStringLiteral("Path/File access error");
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    if (errno == ENOENT) return WriteFailure{53, QStringLiteral("File not found")};
    if (errno == EINVAL) return WriteFailure{75, accessError + QStringLiteral(": not a regular file")};
    return WriteFailure{75, accessError};
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return WriteFailure{75, accessError};
  }
  bytes = file.read(kMaxProjectBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return WriteFailure{75, accessError + QStringLiteral(": ") + file.errorString()};
  if (bytes.size() > kMaxProjectBytes)
    return WriteFailure{75, accessError + QStringLiteral(": the file is larger than %1 MB, far larger than an "
                                                         "Albryn File").arg(kMaxProjectBytes / (1024 * 1024))};
  return std::nullopt;
}

struct LoadError {
  WriteFailure failure;
};

// Hands out the file's lines in order; reading past the last one is a load failure.
class LineReader {
 public:
  explicit LineReader(QStringList lines) : lines_(std::move(lines)) {}
  QString next() {
    if (at_ >= lines_.size()) throw LoadError{{62, QStringLiteral("Input past end of file")}};
    return lines_[at_++];
  }
  qint64 number() {
    const QString text = next().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) throw LoadError{{13, QStringLiteral("Type mismatch")}};
    return value;
  }
  bool boolean() {
    const QString text = next().trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) throw LoadError{{13, QStringLiteral("Type mismatch")}};
    return value != 0;
  }
  bool checkState() {
    const qint64 value = number();
    if (value != 0 && value != 1) throw LoadError{{380, QStringLiteral("Invalid property value")}};
    return value == 1;
  }

 private:
  QStringList lines_;
  qsizetype at_ = 0;
};

void ReadSwatch(LineReader& in, quint32& swatch) {
  const QString text = in.next();
  if (text.trimmed().isEmpty()) return;
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok) throw LoadError{{13, QStringLiteral("Type mismatch")}};
  if (value < 0 || value > 0xFFFFFF) throw LoadError{{380, QStringLiteral("Invalid property value")}};
  swatch = quint32(value);
}

// Lines 3 to 11 (display area) or 13 to 21 (link area), line 12 read in between by the caller.
void ReadBackground(LineReader& in, AreaLook& look) {
  look.backgroundText = in.next();
  ReadSwatch(in, look.backgroundSwatch);
  look.backIsColor = in.boolean();
}

void ReadFont(LineReader& in, FontSettings& font) {
  font.name = in.next();
  font.size = in.next();
  font.underline = in.checkState();
  font.bold = in.checkState();
  font.italic = in.checkState();
  font.colorText = in.next();
  if (!font.colorText.isEmpty()) font.color = TextToColor(font.colorText);
}

QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString Check(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// One line of the file and what it holds, as a message names it.
struct Entry {
  QString value;
  QString label;
};

void AppendArea(std::vector<Entry>& entries, const AreaLook& look, const QString& area) {
  const QString font = area + QStringLiteral(" font");
  entries.insert(entries.end(), {{look.backgroundText, area + QStringLiteral(" background")},
                                 {QString::number(look.backgroundSwatch), {}},
                                 {Bool(look.backIsColor), {}},
                                 {look.font.name, font},
                                 {look.font.size, font + QStringLiteral(" size")},
                                 {Check(look.font.underline), {}},
                                 {Check(look.font.bold), {}},
                                 {Check(look.font.italic), {}},
                                 {look.font.colorText, font + QStringLiteral(" colour")}});
}

std::vector<Entry> ProjectEntries(const ProjectData& data) {
  std::vector<Entry> entries{{data.attributes.title, QStringLiteral("the title")},
                             {data.attributes.soundPath, QStringLiteral("the sound file")}};
  AppendArea(entries, data.attributes.display, QStringLiteral("the display area's"));
  entries.push_back({data.uploadFilePath, QStringLiteral("the file to upload")});
  AppendArea(entries, data.attributes.link, QStringLiteral("the link area's"));
  entries.insert(entries.end(), {{data.reservedName, QStringLiteral("the reserved name")},
                                 {data.outputFolder, QStringLiteral("the output folder")},
                                 {data.outputBaseName, QStringLiteral("the output file name")},
                                 {data.countLabel, QStringLiteral("the image count")}});
  for (qsizetype i = 0; i < kProjectPathKeys.size(); ++i)
    entries.push_back({data.pathEntries.value(i),
                       QStringLiteral("the remembered \"") + kProjectPathKeys[i] + QStringLiteral("\" path")});
  if (!data.paths.isEmpty()) {
    entries.push_back({kListStart, {}});
    for (qsizetype i = 0; i < data.paths.size(); ++i) {
      const QString picture = QStringLiteral(" of picture ") + QString::number(i + 1);
      entries.push_back({data.paths[i], QStringLiteral("the path") + picture});
      entries.push_back({data.displayNames.value(i), QStringLiteral("the display name") + picture});
    }
  }
  entries.push_back({kListEnd, {}});
  return entries;
}

// What the first value holding a line break is (such as "the display name of picture 3").
std::optional<QString> EntryWithLineBreak(const std::vector<Entry>& entries) {
  for (const Entry& entry : entries)
    if (entry.value.contains(u'\r') || entry.value.contains(u'\n')) return entry.label;
  return std::nullopt;
}

QStringList LinesOf(const std::vector<Entry>& entries) {
  QStringList lines;
  for (const Entry& entry : entries) lines << entry.value;
  return lines;
}

}  // namespace

QStringList ProjectLines(const ProjectData& data) { return LinesOf(ProjectEntries(data)); }

std::optional<WriteFailure> WriteProjectFile(const QString& path, const ProjectData& data) {
  const std::vector<Entry> entries = ProjectEntries(data);
  // The file has one value a line and no escape: a line break inside a value would shift every
  // line after it, and the file could not be read back.
  if (const std::optional<QString> entry = EntryWithLineBreak(entries))
    return WriteFailure{380, QStringLiteral("Invalid property value: ") + *entry +
                                 QStringLiteral(" contains a line break, which an Albryn File cannot hold")};
  return WriteWholeFile(path, (LinesOf(entries).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QString DecodeProjectText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return DecodeWindows1252(bytes);
  return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
}

LoadResult ReadProjectFile(const QString& path, ProjectData& data) {
  data.paths.clear();
  data.displayNames.clear();
  QByteArray bytes;
  if (const std::optional<WriteFailure> failure = ReadBoundedFile(path, bytes))
    return {LoadOutcome::Failed, *failure};
  LineReader in(SplitLines(DecodeProjectText(bytes)));
  try {
    PageAttributes& a = data.attributes;
    a.title = in.next();
    a.soundPath = in.next();
    ReadBackground(in, a.display);
    ReadFont(in, a.display.font);
    data.uploadFilePath = in.next();
    ReadBackground(in, a.link);
    ReadFont(in, a.link.font);
    data.reservedName = in.next();
    data.outputFolder = in.next();
    data.outputBaseName = in.next();
    data.countLabel = in.next();
    data.pathEntries.resize(kProjectPathKeys.size());
    for (QString& entry : data.pathEntries) entry = in.next();
    if (in.next() != kListStart) return {LoadOutcome::NoPictures, {}};
    for (QString line = in.next(); line != kListEnd; line = in.next()) {
      const QString name = in.next();
      data.paths << line;
      data.displayNames << name;
    }
  } catch (const LoadError& error) {
    return {LoadOutcome::Failed, error.failure};
  }
  return {data.paths.isEmpty() ? LoadOutcome::NoPictures : LoadOutcome::Loaded, {}};
}

}  // namespace albryn::webgen
