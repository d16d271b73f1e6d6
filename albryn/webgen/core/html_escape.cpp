#include "html_escape.h"

#include <algorithm>

namespace albryn::webgen {

namespace {

// The character reference that stands for c, empty when c is written as it is. The quotes have
// one only inside an attribute value.
QLatin1StringView Reference(QChar c, bool quotes) {
  switch (c.unicode()) {
    case u'&': return QLatin1StringView("&amp;");
    case u'<': return QLatin1StringView("&lt;");
    case u'>': return QLatin1StringView("&gt;");
    case u'"': return quotes ? QLatin1StringView("&quot;") : QLatin1StringView();
    case u'\'': return quotes ? QLatin1StringView("&#39;") : QLatin1StringView();
    default: return {};
  }
}

QString Escape(const QString& text, bool quotes) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const QLatin1StringView reference = Reference(c, quotes);
    if (reference.isEmpty())
      out += c;
    else
      out += reference;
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
void AppendPercent(QString& out, QChar c) {
  constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u'%';
  out += kHex[c.unicode() >> 4 & 0xF];
  out += kHex[c.unicode() & 0xF];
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
    if (NeedsPercent(c) || edgeSpace)
      AppendPercent(url, c);
    else
      url += c;
  }
  return HtmlAttribute(url);
}

}  // namespace albryn::webgen
