#include "automation/activation.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "trusted_file.h"

namespace automation {

namespace {

std::mutex& libraryMutex() {
  static std::mutex m;
  return m;
}

// Loaded libraries by path. They stay loaded for the life of the process: objects and
// factories they handed out may still be alive anywhere.
std::map<std::string, ServerLibrary>& loadedLibraries() {
  static std::map<std::string, ServerLibrary> libraries;
  return libraries;
}

template <class F>
bool resolve(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(::dlsym(handle, name));
  return out != nullptr;
}

// Why the library at its resolved path must not be loaded; empty when it may. The file and every
// folder above it must be changeable by no one but the user and root: then no one else can
// replace the library between this check and the load, so the library loaded is the one checked.
std::string untrustedLibrary(const std::filesystem::path& resolved) {
  for (std::filesystem::path at = resolved;; at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) != 0) return std::strerror(errno);
    if (at == resolved && !S_ISREG(info.st_mode)) return "it is not a regular file";
    if (const std::string why = untrustedBecause(info); !why.empty()) {
      return at == resolved ? why : "its folder " + at.string() + " is not safe: " + why;
    }
    if (at == at.parent_path()) return {};
  }
}

}  // namespace

HRESULT loadServerLibrary(const std::string& path, ServerLibrary& out, std::string& problem) {
  std::lock_guard guard(libraryMutex());
  auto& libraries = loadedLibraries();
  if (auto it = libraries.find(path); it != libraries.end()) {
    out = it->second;
    return S_OK;
  }
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  if (ec) {
    problem = "cannot load the component library " + path + ": " + ec.message();
    return CO_E_DLLNOTFOUND;
  }
  if (const std::string why = untrustedLibrary(resolved); !why.empty()) {
    problem = "not loading the component library " + path + ": " + why;
    warnOnce(problem);
    return E_ACCESSDENIED;
  }
  void* handle = ::dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    problem = "cannot load the component library " + path + (why ? std::string(": ") + why : std::string());
    return CO_E_DLLNOTFOUND;
  }
  ServerLibrary lib;
  lib.path = path;
  const bool complete = resolve(handle, "DllRegisterServer", lib.registerServer) &&
                        resolve(handle, "DllUnregisterServer", lib.unregisterServer) &&
                        resolve(handle, "DllGetClassObject", lib.getClassObject) &&
                        resolve(handle, "DllCanUnloadNow", lib.canUnloadNow);
  if (!complete) {
    ::dlclose(handle);
    problem = "the library " + path + " is not a component library (an entry point is missing)";
    return CO_E_ERRORINDLL;
  }
  libraries.emplace(path, lib);
  out = lib;
  return S_OK;
}

HRESULT findRegisteredClass(const std::string& classIdOrProgId, ClassRegistration& out, std::string& problem) {
  std::vector<ClassRegistry> registries;
  if (const auto user = ClassRegistry::defaultLocation(); !user.empty()) registries.emplace_back(user);
  registries.emplace_back(ClassRegistry::installedLocation());
  return findClass(registries, classIdOrProgId, out, problem);
}

HRESULT createInstance(const std::string& classIdOrProgId, const Guid& iid, void** object, std::string& problem) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ClassRegistration reg;
  if (const HRESULT s = findRegisteredClass(classIdOrProgId, reg, problem); failed(s)) return s;
  ServerLibrary lib;
  if (const HRESULT s = loadServerLibrary(reg.libraryPath, lib, problem); failed(s)) return s;
  ComPtr<IClassFactory> factory;
  if (const HRESULT s = lib.getClassObject(&reg.clsid, &IClassFactory::IID, factory.putVoid()); failed(s) || !factory) {
    problem = "the library " + reg.libraryPath + " has no class factory for " + reg.clsid.toString();
    return failed(s) ? s : CLASS_E_CLASSNOTAVAILABLE;
  }
  if (const HRESULT s = factory->CreateInstance(nullptr, iid, object); failed(s)) {
    problem = "the class " + reg.clsid.toString() + " could not create the object asked for";
    return s;
  }
  return S_OK;
}

}  // namespace automation
