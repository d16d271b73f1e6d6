#pragma once
// Remote path rules of the explorer for the three generic host types.
#include <QString>

#include "remote_model.h"

namespace albryn::explorer {

class StringLibrary;

// The parent folder of path: DISK:[USER.PICS] gives DISK:[USER] and DISK:[USER] gives
// DISK:[000000] on VMS; /pub/pics gives /pub and /pub gives / on Unix (and likewise on DOS);
// path itself on any other host.
QString ParentPath(const StringLibrary& strings, const HostRules& host, const QString& path);

// The folder to change to for a folder entry whose key holds fullPath (the key after the
// host): fullPath itself, except on VMS, where the entry SUB in DISK:[USER] gives
// DISK:[USER.SUB].
QString FolderTarget(const StringLibrary& strings, const HostRules& host, const QString& fullPath);

}  // namespace albryn::explorer
