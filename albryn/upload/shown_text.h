#pragma once
// Text from outside (server replies, certificate fields, listings, file names) as the user sees
// it in a message box, a status line, on standard error or in a log: nothing in it can steer a
// terminal or reorder what is read, and the short form cannot flood the window.
#include <QString>

namespace albryn::upload {

// The text with control and format characters (line breaks, escape sequences, direction
// overrides) shown as "?".
QString printable(QString text);

// The text on one line (runs of white space, line breaks too, become one space; control and
// format characters become "?"), cut to 200 characters with "..." after a cut.
QString shown(const QString& text);

}  // namespace albryn::upload
