#include "attribute_editing.h"

#include <QColor>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "page_file.h"

namespace albryn::webgen {

QColor ToQColor(quint32 color) {
  return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

quint32 FromQColor(const QColor& c) { return RgbColor(c.red(), c.green(), c.blue()); }

namespace {

// A chosen file is copied into the album when the pages are made, so one that is there but is
// no readable file (a folder, a file without read permission) is refused at once.
std::optional<WriteFailure> UnreadableChoice(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || (info.isFile() && info.isReadable())) return std::nullopt;
  return WriteFailure{75, QStringLiteral("Path/File access error: ") + path};
}

}  // namespace

void ChooseBackground(const QString& word, AreaLook& area, ui::DialogServices& dialogs,
                      QString& pathEntry) {
  if (word == kChooseImage) {
    ui::FileRequest request;
    request.filter = QStringLiteral("JPG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|All (*.*)|*.*");
    request.initialName = pathEntry;
    const std::optional<QString> path = dialogs.openFile(request);
    if (!path) return;
    if (const auto failure = UnreadableChoice(*path)) {
      dialogs.message(FailureText(QStringLiteral("Error Selecting Color or Image.!"), *failure),
                      ui::MessageIcon::Warning);
      return;
    }
    area.backgroundText = *path;
    area.backgroundSwatch = kWhite;
    area.backIsColor = false;
    pathEntry = *path;
  } else if (word == kChooseColor) {
    const std::optional<QColor> color = dialogs.chooseColour(ToQColor(area.backgroundSwatch));
    if (!color || !color->isValid()) return;
    area.backgroundSwatch = FromQColor(*color);
    area.backgroundText = ColorToText(area.backgroundSwatch);
    area.backIsColor = true;
  } else if (word == kChooseClear) {
    area.backgroundText.clear();
    area.backgroundSwatch = kWhite;
    area.backIsColor = false;
  }
}

namespace {

// The point sizes of the page font sizes 1 to 7.
constexpr double kPagePoints[] = {8, 10, 12, 14, 18, 24, 36};
constexpr int kNormalPageSize = 3;

}  // namespace

double PointsOfPageFontSize(double pageSize, bool relative) {
  const double size = relative ? kNormalPageSize + pageSize : pageSize;
  return kPagePoints[std::clamp(qRound(size), 1, 7) - 1];
}

int PageFontSizeOfPoints(double points) {
  int nearest = 1;
  for (int size = 2; size <= 7; ++size)
    if (std::abs(kPagePoints[size - 1] - points) < std::abs(kPagePoints[nearest - 1] - points))
      nearest = size;
  return nearest;
}

bool IsPageFontSize(const QString& size) {
  static const QRegularExpression kSize(QStringLiteral("^([1-7]|[+-][1-6])?$"));
  return kSize.match(size).hasMatch();
}

QString FamilyWithoutFoundry(const QString& name) {
  static const QRegularExpression kFoundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
  return QString(name).remove(kFoundry);
}

void ChooseFont(FontSettings& font, ui::DialogServices& dialogs) {
  bool isNumber = false;
  const QString sizeText = font.size.trimmed();
  // An empty size (no SIZE tag) opens at the normal size.
  const double size = sizeText.isEmpty() ? (isNumber = true, kNormalPageSize)
                                         : sizeText.toDouble(&isNumber);
  if (!isNumber) {
    dialogs.message(FailureText(QStringLiteral("Error Selecting Font.!"),
                                {13, QStringLiteral("Type mismatch")}),
                    ui::MessageIcon::Warning);
    return;
  }
  ui::FontChoice start;
  start.family = font.name;
  const bool relative = sizeText.startsWith(u'+') || sizeText.startsWith(u'-');
  start.pointSize = PointsOfPageFontSize(size, relative);
  start.underline = font.underline;
  start.bold = font.bold;
  start.italic = font.italic;
  start.colour = ToQColor(font.color);
  const std::optional<ui::FontChoice> chosen = dialogs.chooseFont(start);
  if (!chosen) return;
  font.name = FamilyWithoutFoundry(chosen->family);
  font.size = QString::number(PageFontSizeOfPoints(chosen->pointSize));
  font.underline = chosen->underline;
  font.bold = chosen->bold;
  font.italic = chosen->italic;
  font.color = FromQColor(chosen->colour);
  font.colorText = ColorToText(font.color);
}

void ChooseSound(QString& soundPath, ui::DialogServices& dialogs, QString& midiEntry) {
  ui::FileRequest request;
  request.filter = QStringLiteral("Midi (*.mid)|*.mid|All (*.*)|*.*");
  request.defaultExtension = QStringLiteral("mid");
  request.initialName = midiEntry;
  const std::optional<QString> path = dialogs.openFile(request);
  if (!path) return;
  if (const auto failure = UnreadableChoice(*path)) {
    dialogs.message(QString::number(failure->number) + QStringLiteral(" : ") + failure->description,
                    ui::MessageIcon::Warning);
    return;
  }
  soundPath = *path;
  midiEntry = *path;
}

bool IsAllowedInTitle(QChar c) { return c != u'\'' && c != u'"'; }

}  // namespace albryn::webgen
