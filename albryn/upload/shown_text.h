#pragma once
// Text from outside (server replies, certificate fields, listings) as a message box or a status
// line shows it: one line of bounded length, so that a server cannot flood the window.
#include <QString>

namespace albryn::upload {

// The text on one line (runs of white space, line breaks too, become one space; control and
// format characters become "?"), cut to 200 characters with "..." after a cut.
QString shown(const QString& text);

}  // namespace albryn::upload
