#pragma once
// Opening a file for reading only when it is a regular file: a pipe or a device named like a
// picture would block or never end.
#include <QString>

namespace albryn {

// The file at path (symbolic links followed) opened read-only, or -1 with errno set: the system's
// error, or EINVAL for anything but a regular file. That is checked before the file is opened
// (so a pipe never blocks the open) and again once it is open (the path may have changed).
int OpenRegularFile(const QString& path);

}  // namespace albryn
