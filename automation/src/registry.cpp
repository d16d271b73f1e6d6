#include "automation/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "trusted_file.h"

namespace automation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "# Albryn class registry: class id, programmatic id, library path";
// A registry holds a few lines per library; anything far larger is not one.
constexpr off_t kMaxRegistrySize = 1 << 20;

// Holds an exclusive advisory lock on "<registry>.lock" while registrations change.
class RegistryLock {
 public:
  explicit RegistryLock(const fs::path& registry) {
    const std::string lockFile = registry.string() + ".lock";
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~RegistryLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The library path as the registry in `folder` keeps it: the file name alone for a library in
// that folder, else the path as given.
std::string storedPath(const std::string& libraryPath, const fs::path& folder) {
  const fs::path library(libraryPath);
  std::error_code ec;
  const fs::path libraryFolder = fs::weakly_canonical(library.parent_path(), ec);
  return !ec && libraryFolder == folder ? library.filename().string() : libraryPath;
}

HRESULT writeAll(const fs::path& file, const std::vector<ClassRegistration>& all, std::string& problem) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path folder = fs::weakly_canonical(file.parent_path(), ec);
  const fs::path temp = file.string() + ".new";
  std::string text = std::string(kHeader) + '\n';
  for (const auto& r : all) {
    text += r.clsid.toString() + '\t' + r.progId + '\t' + storedPath(r.libraryPath, folder) + '\n';
  }
  // Never writable by group or others, whatever the umask: readers would ignore such a registry.
  // A new file, so that a temporary file left over keeps no mode of its own.
  fs::remove(temp, ec);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) {
    problem = "cannot write the class registry " + temp.string();
    fs::remove(temp, ec);
    return SELFREG_E_CLASS;
  }
  fs::rename(temp, file, ec);
  if (ec) {
    problem = "cannot replace the class registry " + file.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return SELFREG_E_CLASS;
  }
  return S_OK;
}

}  // namespace

fs::path ClassRegistry::defaultLocation() {
  if (const char* explicitFile = std::getenv("ALBRYN_CLASS_REGISTRY"); explicitFile && *explicitFile) {
    return explicitFile;
  }
  fs::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) data = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) data = fs::path(home) / ".local/share";
  else return {};  // a shared folder such as /tmp would let any user plant registrations
  return data / "albryn" / "classes.reg";
}

fs::path ClassRegistry::installedLocation() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (program.parent_path() / ALBRYN_INSTALLED_CLASS_REGISTRY).lexically_normal();
}

HRESULT ClassRegistry::readAll(std::vector<ClassRegistration>& out, std::string& problem) const {
  out.clear();
  std::string text;
  if (const HRESULT s = readTrusted(text, problem); failed(s)) return s;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto tab1 = line.find('\t');
    const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    const auto clsid = Guid::parse(line.substr(0, tab1));
    if (tab2 == std::string::npos || !clsid || tab2 + 1 >= line.size()) {
      problem = "the class registry " + file_.string() + " is damaged at line " + std::to_string(number);
      return REGDB_E_INVALIDVALUE;
    }
    fs::path library = line.substr(tab2 + 1);
    if (library.is_relative()) library = file_.parent_path() / library;
    out.push_back({*clsid, line.substr(tab1 + 1, tab2 - tab1 - 1), library.string()});
  }
  return S_OK;
}

HRESULT ClassRegistry::readTrusted(std::string& text, std::string& problem) const {
  text.clear();
  if (file_.empty()) return S_OK;
  // Non-blocking, so that a pipe in the registry's place is refused rather than waited on.
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return S_OK;  // no registry yet: nothing is registered
  struct stat info {};
  std::string distrust;
  if (::fstat(fd, &info) != 0) distrust = std::strerror(errno);
  else if (!S_ISREG(info.st_mode)) distrust = "it is not a regular file";
  else distrust = untrustedBecause(info);
  if (distrust.empty() && info.st_size > kMaxRegistrySize) {
    ::close(fd);
    problem = "the class registry " + file_.string() + " is damaged: it is larger than any registry";
    return REGDB_E_INVALIDVALUE;
  }
  if (!distrust.empty()) {
    ::close(fd);
    warnOnce("ignoring the class registry " + file_.string() + ": " + distrust);
    return S_OK;
  }
  // Read from the descriptor that was checked, so that the file cannot be swapped in between.
  text.resize(static_cast<std::size_t>(info.st_size));
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  ::close(fd);
  text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return S_OK;
}

HRESULT findClass(std::span<const ClassRegistry> registries, const std::string& name, ClassRegistration& out,
                  std::string& problem) {
  std::string searched;
  for (const auto& registry : registries) {
    if (const HRESULT s = registry.find(name, out, problem); s != REGDB_E_CLASSNOTREG) return s;
    searched += (searched.empty() ? "" : " nor in ") + registry.file().string();
  }
  problem = "the class " + name + " is not registered in " + searched;
  return REGDB_E_CLASSNOTREG;
}

HRESULT ClassRegistry::find(const std::string& name, ClassRegistration& out, std::string& problem) const {
  std::vector<ClassRegistration> all;
  if (const HRESULT s = readAll(all, problem); failed(s)) return s;
  const auto clsid = Guid::parse(name);
  for (const auto& r : all) {
    if ((clsid && r.clsid == *clsid) || (!clsid && !r.progId.empty() && sameText(r.progId, name))) {
      out = r;
      return S_OK;
    }
  }
  problem = "the class " + name + " is not registered in " + file_.string();
  return REGDB_E_CLASSNOTREG;
}

HRESULT ClassRegistry::add(const ClassRegistration& r, std::string& problem) {
  if (file_.empty()) {
    problem = kNoUserRegistry;
    return SELFREG_E_CLASS;
  }
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  RegistryLock lock(file_);
  std::vector<ClassRegistration> all;
  // A damaged registry is rebuilt from its readable lines rather than blocking registration.
  if (failed(readAll(all, problem))) all.clear();
  std::erase_if(all, [&](const ClassRegistration& x) {
    return x.clsid == r.clsid || (!r.progId.empty() && sameText(x.progId, r.progId));
  });
  all.push_back(r);
  return writeAll(file_, all, problem);
}

HRESULT ClassRegistry::remove(const Guid& clsid, std::string& problem) {
  if (file_.empty()) {
    problem = kNoUserRegistry;
    return SELFREG_E_CLASS;
  }
  if (!fs::exists(file_)) return S_FALSE;
  RegistryLock lock(file_);
  std::vector<ClassRegistration> all;
  if (const HRESULT s = readAll(all, problem); failed(s)) return SELFREG_E_CLASS;
  const auto removed = std::erase_if(all, [&](const ClassRegistration& x) { return x.clsid == clsid; });
  if (removed == 0) return S_FALSE;
  return writeAll(file_, all, problem);
}

}  // namespace automation
