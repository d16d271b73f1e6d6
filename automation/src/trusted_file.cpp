/*
 * Judges from stat data whether anyone but the user or root could change a file or folder, and
 * prints each distinct warning to standard error once per process.
 */
#include "trusted_file.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace automation {

std::string untrustedBecause(const struct stat& info) {
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return "it belongs to user " + std::to_string(info.st_uid);
  const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (othersWrite && !(S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX))) {
    return "its group or other users may write it";
  }
  return {};
}

void warnOnce(const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> told;
  std::lock_guard guard(mutex);
  // insert reports false for a text already told, so a repeat prints nothing; the mutex keeps two
  // threads from both printing the same text.
  if (told.insert(text).second) std::fprintf(stderr, "albryn: %s\n", text.c_str());
}

}  // namespace automation
