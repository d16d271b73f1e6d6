#include "gallery_look.h"

#include <QUrl>
#include <cmath>
#include <optional>

namespace albryn::webgen {

namespace {

constexpr int kMaxFontName = 64;
constexpr double kLeastContrast = 4.5;

bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A colour text the way the other styles read it ("0" is black); none when it is no colour.
std::optional<quint32> ColorOf(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.size() > 6 || !std::all_of(trimmed.begin(), trimmed.end(), IsHexDigit))
    return std::nullopt;
  return TextToColor(trimmed);
}

QString Css(quint32 color) { return u'#' + ColorToText(color); }

QString FontFamily(const QString& name) {
  QString kept;
  for (const QChar c : name.left(kMaxFontName))
    if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') kept += c;
  kept = kept.trimmed();
  if (kept.isEmpty()) return {};
  return QStringLiteral("font-family:\"") + kept + QStringLiteral("\",system-ui,sans-serif;");
}

// The HTML font sizes 1 to 7 as CSS keywords.
QString FontSize(const QString& size) {
  static const char* const kSizes[] = {"x-small", "small", "medium", "large", "x-large", "xx-large", "xxx-large"};
  bool ok = false;
  const int n = size.trimmed().toInt(&ok);
  if (!ok || n < 1 || n > 7) return {};
  return QStringLiteral("font-size:") + QLatin1String(kSizes[n - 1]) + u';';
}

QString FontRules(const FontSettings& font, bool withSize) {
  QString rules = FontFamily(font.name);
  if (withSize) rules += FontSize(font.size);
  if (const auto color = ColorOf(font.colorText)) rules += QStringLiteral("color:") + Css(*color) + u';';
  rules += font.bold ? QStringLiteral("font-weight:bold;") : QStringLiteral("font-weight:normal;");
  if (font.italic) rules += QStringLiteral("font-style:italic;");
  if (font.underline) rules += QStringLiteral("text-decoration:underline;");
  return rules;
}

double Channel(quint32 value) {
  const double c = double(value & 0xFF) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(quint32 color) {
  return 0.2126 * Channel(color) + 0.7152 * Channel(color >> 8) + 0.0722 * Channel(color >> 16);
}

}  // namespace

QString GalleryLookCss(const PageAttributes& attributes, const QString& mainBackValue) {
  QString page;
  if (attributes.display.backIsColor) {
    if (const auto color = ColorOf(mainBackValue)) page = QStringLiteral("background-color:") + Css(*color) + u';';
  } else if (!mainBackValue.trimmed().isEmpty()) {
    page = QStringLiteral("background-image:url(\"") +
           QString::fromLatin1(QUrl::toPercentEncoding(mainBackValue.trimmed(), "/-._~")) +
           QStringLiteral("\");");
  }
  QString css = QStringLiteral("body{") + page + QStringLiteral("}\r\n");
  css += QStringLiteral("h1{") + FontRules(attributes.display.font, true) + QStringLiteral("}\r\n");
  QString tiles = FontRules(attributes.link.font, false);
  if (attributes.link.backIsColor)
    if (const auto color = ColorOf(attributes.link.backgroundText))
      tiles += QStringLiteral("background-color:") + Css(*color) + u';';
  css += QStringLiteral(".tile,.picture-text{") + tiles + u'}';
  return css;
}

double ContrastRatio(quint32 first, quint32 second) {
  const double a = Luminance(first), b = Luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QStringList LowContrastPairs(const PageAttributes& attributes) {
  QStringList pairs;
  const auto check = [&](const QString& what, const AreaLook& area) {
    const auto text = ColorOf(area.font.colorText);
    const auto back = area.backIsColor ? ColorOf(area.backgroundText) : std::nullopt;
    if (!text || !back) return;
    const double ratio = ContrastRatio(*text, *back);
    if (ratio < kLeastContrast)
      pairs << QStringLiteral("%1: %2 on %3 (%4 : 1)")
                   .arg(what, Css(*text), Css(*back), QString::number(ratio, 'f', 1));
  };
  check(QStringLiteral("the title"), attributes.display);
  check(QStringLiteral("the captions"), attributes.link);
  return pairs;
}

}  // namespace albryn::webgen
