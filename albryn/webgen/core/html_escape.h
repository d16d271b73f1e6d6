#pragma once
// How outside text (titles, display names, font fields, file names) is written into a page:
// as element text, as an attribute value, or as a URL inside an attribute. Text without the
// characters each function names comes back unchanged, so ordinary names are written exactly as
// they are.
#include <QString>

namespace albryn::webgen {

// Element text: '&', '<' and '>' become character references.
QString HtmlText(const QString& text);

// A value inside quotes: also the apostrophe and the double quote.
QString HtmlAttribute(const QString& value);

// A value the page writes after '=' without quotes (FONT FACE, SIZE, COLOR, LINK): kept bare when
// it is made only of ASCII letters, digits, '#', '-', '.' and '_', otherwise double-quoted and
// escaped ("Nimbus Sans" is written with its quotes).
QString BareOrQuotedAttribute(const QString& value);

// A file name or a local path as a quoted attribute that the browser resolves to exactly that
// file (the server holds the same name unencoded). The characters a URL would read otherwise are
// percent-encoded as UTF-8: '%', '#', '?', the apostrophe, the double quote, ':' (a scheme),
// '\' (a separator to browsers) and control characters, and a space at either end (browsers
// strip those); a space inside the name and non-ASCII letters stay as they are.
QString UrlAttribute(const QString& path);

}  // namespace albryn::webgen
