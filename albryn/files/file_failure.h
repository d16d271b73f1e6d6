#pragma once
// A failed file operation as the program's messages show it: a classic error number and a
// description that names the file and the system's reason.
#include <QString>

namespace albryn {

struct WriteFailure {
  int number = 0;
  QString description;
  bool operator==(const WriteFailure&) const = default;
};

// A failure message: the text, the error number and its description on three lines.
QString FailureText(const QString& text, const WriteFailure& failure);

// The failure for the system error `error` (an errno value) met while writing path: "Disk full",
// "Path not found", "Path/File access error" or "Device I/O error", then the path and the
// system's own words, as in "Disk full: /home/me/album.html (No space left on device)".
WriteFailure FailureOfSystemError(int error, const QString& path);

}  // namespace albryn
