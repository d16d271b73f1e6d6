#pragma once
// Copying a whole file over another: the destination is wholly the old file or wholly the copy,
// never a half-written one, and a failure names the file and the system's reason.
#include <QString>
#include <optional>

#include "file_failure.h"

namespace albryn {

// A copy that failed, as the program's messages show it (naming the source when it could not be
// read, else the destination), with the system's error number (errno) behind it.
struct CopyFailure {
  WriteFailure failure;
  int systemError = 0;
};

// How a copy treats its source and its permissions beyond the rules every copy keeps.
struct CopyRules {
  // The copy's permissions are never wider than its source's, nor than the user's umask gives a
  // new file, also when it replaces a file that had wider ones: a private file copied into a web
  // folder stays private.
  bool noWiderThanSource = false;
  // A source in a system folder (InSystemFolder) is refused unread.
  bool refuseSystemFiles = false;
};

// Copies source over destination through a SafeFileWriter, so a replaced destination keeps its
// permissions (unless rules narrow them) and a symbolic link keeps naming it. Only a regular
// source file is read (after following links): a pipe or a device named like a picture would
// block or never end. Copying a file onto itself does nothing and succeeds. Nothing on success.
std::optional<CopyFailure> CopyFileOver(const QString& source, const QString& destination,
                                        const CopyRules& rules = {});

}  // namespace albryn
