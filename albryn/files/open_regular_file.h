#pragma once
// Opening a file for reading only when it is a regular file: a pipe or a device named like a
// picture would block or never end.
#include <QString>

namespace albryn {

// The file at path (symbolic links followed) opened read-only, or -1 with errno set: the system's
// error, or EINVAL for anything but a regular file. That is checked before the file is opened
// (so a pipe never blocks the open) and again once it is open (the path may have changed).
int OpenRegularFile(const QString& path);

// Whether path, as spelled or after following symbolic links, lies under /proc, /sys or /dev, or
// on a proc or sysfs file system mounted elsewhere: what is there is the system's or a process's
// state (its environment, its memory), never a user's picture or sound, and is never read as one.
// Nothing is opened to tell.
bool InSystemFolder(const QString& path);

}  // namespace albryn
