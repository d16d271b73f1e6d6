#include "html_escape.h"

#include <algorithm>

namespace albryn::webgen {

namespace {

QString Reference(QChar c) {
  switch (c.unicode()) {
    case u'&': return QStringLiteral("&amp;");
    case u'<': return QStringLiteral("&lt;");
    case u'>': return QStringLiteral("&gt;");
    case u'"': return QStringLiteral("&quot;");
    case u'\'': return QStringLiteral("&#39;");
    default: return QString(c);
  }
}

QString Escape(const QString& text, bool quotes) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const bool isQuote = c == u'"' || c == u'\'';
    out += isQuote && !quotes ? QString(c) : Reference(c);
  }
  return out;
}

bool KeepsBare(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'#' || c == u'-' || c == u'.' || c == u'_';
}

bool NeedsPercent(QChar c) {
  return c < u' ' || c == u'\x7F' || c == u'%' || c == u'#' || c == u'?' || c == u'\'' ||
         c == u'"' || c == u':' || c == u'\\';
}

// Every character NeedsPercent names is ASCII: one byte, two hexadecimal digits.
QString Percent(QChar c) {
  return u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
}

}  // namespace

QString HtmlText(const QString& text) { return Escape(text, false); }

QString HtmlAttribute(const QString& value) { return Escape(value, true); }

QString BareOrQuotedAttribute(const QString& value) {
  if (!value.isEmpty() && std::all_of(value.begin(), value.end(), KeepsBare)) return value;
  return u'"' + HtmlAttribute(value) + u'"';
}

QString UrlAttribute(const QString& path) {
  QString url;
  url.reserve(path.size());
  for (qsizetype i = 0; i < path.size(); ++i) {
    const QChar c = path[i];
    const bool edgeSpace = c == u' ' && (i == 0 || i == path.size() - 1);
    url += NeedsPercent(c) || edgeSpace ? Percent(c) : QString(c);
  }
  return HtmlAttribute(url);
}

}  // namespace albryn::webgen
