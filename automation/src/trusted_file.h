#pragma once
// Which files the runtime may take code or class registrations from: only those that no one but
// the user and root can change. A registry or library that another user owns, or that its group
// or others may write, could have been written by a stranger.
#include <sys/stat.h>

#include <string>

namespace automation {

// Why the file or folder described by info is not trusted, in words ("it belongs to user 1001");
// empty when only the user or root can change it. A folder that others may write is trusted only
// with its sticky bit, which keeps them from replacing what they do not own.
std::string untrustedBecause(const struct stat& info);

// Writes "albryn: <text>" to standard error, once per distinct text in this process: a registry is
// read for every object created.
void warnOnce(const std::string& text);

}  // namespace automation
