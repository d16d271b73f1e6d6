#pragma once
// Class registries: class id, programmatic id and library path per line.
//
// Two registries are read. The per-user one is $ALBRYN_CLASS_REGISTRY when set, else
// $XDG_DATA_HOME/albryn/classes.reg (by default ~/.local/share/albryn/classes.reg); without any
// of these variables and without HOME there is none. The installed one lies at a fixed place
// relative to the running program's folder (written when the program and its libraries are
// installed); the user's own registrations win over it. A registry that another user owns, or
// that its group or others may write, is ignored with a warning on standard error. Lines read
//   {CLSID}<TAB>ProgId<TAB>/path/to/library.so
// and lines starting with '#' are comments. A library in the registry's own folder is written by
// its file name alone, so that the registry and its libraries can move together (a staged install,
// a package). Writes go through a temporary file renamed over the registry, under an advisory lock,
// so readers never see half a file.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "automation/guid.h"
#include "automation/hresult.h"

namespace automation {

struct ClassRegistration {
  Guid clsid;
  std::string progId;
  std::string libraryPath;
};

// Why registration fails when there is no per-user registry.
inline constexpr const char* kNoUserRegistry =
    "there is no per-user class registry without a home folder: set HOME, XDG_DATA_HOME or ALBRYN_CLASS_REGISTRY";

class ClassRegistry {
 public:
  // The per-user registry, where registration writes; empty when there is no home folder.
  static std::filesystem::path defaultLocation();
  // The registry installed with the running program.
  static std::filesystem::path installedLocation();
  explicit ClassRegistry(std::filesystem::path file = defaultLocation()) : file_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_; }

  // Reads every registration, library paths made absolute. A missing or ignored file is an empty registry; a damaged
  // one fails with REGDB_E_INVALIDVALUE and `problem` says where.
  HRESULT readAll(std::vector<ClassRegistration>& out, std::string& problem) const;
  // Finds by class id ("{...}") or programmatic id; REGDB_E_CLASSNOTREG when absent.
  HRESULT find(const std::string& classIdOrProgId, ClassRegistration& out, std::string& problem) const;
  // Adds or replaces the registration of r.clsid (and of any class with the same ProgId). Fails with SELFREG_E_CLASS,
  // and kNoUserRegistry as the problem, on a registry without a file.
  HRESULT add(const ClassRegistration& r, std::string& problem);
  // Removes the registration of clsid; S_FALSE when there was none.
  HRESULT remove(const Guid& clsid, std::string& problem);

 private:
  // The registry's text, read only from a regular file that the user or root owns and others cannot write.
  HRESULT readTrusted(std::string& text, std::string& problem) const;

  std::filesystem::path file_;
};

// Finds the class in the first of registries that has it; REGDB_E_CLASSNOTREG when none has it.
// A damaged registry ends the search with its own error.
HRESULT findClass(std::span<const ClassRegistry> registries, const std::string& classIdOrProgId,
                  ClassRegistration& out, std::string& problem);

}  // namespace automation
