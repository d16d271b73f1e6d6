// Which registries and libraries the runtime takes code from: only those that no one but the user
// and root could have written, and never a registry in a shared folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "automation/activation.h"
#include "automation/registry.h"
#include "calc.h"
#include "sandbox.h"

using namespace automation;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteRegistry(const fs::path& file, const fs::path& library) {
  std::ofstream(file) << calc::CLSID_Calc.toString() << '\t' << calc::PROGID_Calc << '\t' << library.string() << '\n';
}

HRESULT CreateCalc(std::string& problem) {
  ComPtr<IDispatch> object;
  problem.clear();
  return createInstance(calc::PROGID_Calc, IDispatch::IID, object.putVoid(), problem);
}

// Sets or unsets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

// A registry or library that another user owns or others may write is passed over with a
// one-line warning; the same file kept private is used.
TEST(automation_Trust, FilesOthersCouldWriteAreIgnoredWithAWarning) {
  struct Case {
    const char* name;
    fs::perms registryMode, libraryMode, folderMode;
    uid_t registryOwner, libraryOwner;
    HRESULT status;
    const char* warning;  // what the one line on standard error starts with, "" for none
  } cases[] = {
      {"private", fs::perms(0644), fs::perms(0755), fs::perms(0755), 0, 0, S_OK, ""},
      {"library in a shared folder with the sticky bit", fs::perms(0644), fs::perms(0755), fs::perms(01777), 0, 0, S_OK,
       ""},
      {"registry writable by its group", fs::perms(0664), fs::perms(0755), fs::perms(0755), 0, 0, REGDB_E_CLASSNOTREG,
       "albryn: ignoring the class registry"},
      {"registry writable by all", fs::perms(0646), fs::perms(0755), fs::perms(0755), 0, 0, REGDB_E_CLASSNOTREG,
       "albryn: ignoring the class registry"},
      {"registry of another user", fs::perms(0644), fs::perms(0755), fs::perms(0755), kNobody, 0, REGDB_E_CLASSNOTREG,
       "albryn: ignoring the class registry"},
      {"library writable by all", fs::perms(0644), fs::perms(0757), fs::perms(0755), 0, 0, E_ACCESSDENIED,
       "albryn: not loading the component library"},
      {"library of another user", fs::perms(0644), fs::perms(0755), fs::perms(0755), 0, kNobody, E_ACCESSDENIED,
       "albryn: not loading the component library"},
      {"library in a folder all may write", fs::perms(0644), fs::perms(0755), fs::perms(0777), 0, 0, E_ACCESSDENIED,
       "albryn: not loading the component library"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.registryOwner != 0 || c.libraryOwner != 0) && ::geteuid() != 0) continue;  // only root gives files away
    const fs::path folder = albryn::testing::sandbox().newFolder("case");
    const fs::path registry = folder / "classes.reg";
    const fs::path library = folder / "libraries" / "libCalcCopy.so";  // a copy of its own: not loaded yet
    fs::create_directory(library.parent_path());
    fs::copy_file(CALC_LIBRARY, library);
    WriteRegistry(registry, library);
    fs::permissions(registry, c.registryMode);
    fs::permissions(library, c.libraryMode);
    fs::permissions(library.parent_path(), c.folderMode);
    ASSERT_EQ(::chown(registry.c_str(), c.registryOwner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chown(library.c_str(), c.libraryOwner, static_cast<gid_t>(-1)), 0);
    const ScopedVariable variable("ALBRYN_CLASS_REGISTRY", registry.c_str());

    std::string problem;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CreateCalc(problem), c.status) << problem;
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    if (*c.warning) {
      EXPECT_EQ(warnings.rfind(c.warning, 0), 0u) << warnings;
      EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    } else {
      EXPECT_EQ(warnings, "");
    }
  }
}

// The runtime writes its registry so that it never ignores it itself, whatever the umask.
TEST(automation_Trust, RegistrationWritesARegistryOnlyItsOwnerMayWrite) {
  const mode_t oldMask = ::umask(0);
  ServerLibrary library;
  std::string problem;
  ASSERT_EQ(loadServerLibrary(CALC_LIBRARY, library, problem), S_OK) << problem;
  EXPECT_EQ(library.registerServer(), S_OK);
  ::umask(oldMask);
  EXPECT_EQ(fs::status(ClassRegistry::defaultLocation()).permissions(), fs::perms(0644));
  EXPECT_EQ(CreateCalc(problem), S_OK) << problem;
}

// Without a home folder the per-user registry would lie in a shared folder that any user can
// fill first; there is none then, only the installed registry is read, and registration fails
// with a message instead of writing anywhere.
TEST(automation_Trust, WithoutAHomeNoRegistryInASharedFolderIsRead) {
  const fs::path planted = "/tmp/albryn/classes.reg";
  const bool hadFolder = fs::exists(planted.parent_path());
  const std::optional<std::string> kept =
      fs::exists(planted) ? std::optional<std::string>(ReadText(planted)) : std::nullopt;
  fs::create_directories(planted.parent_path());
  WriteRegistry(planted, CALC_LIBRARY);  // owned by this user and private: only its place is wrong
  const std::string plantedText = ReadText(planted);
  {
    const ScopedVariable noExplicit("ALBRYN_CLASS_REGISTRY", nullptr), noData("XDG_DATA_HOME", nullptr),
        noHome("HOME", nullptr);
    EXPECT_EQ(ClassRegistry::defaultLocation(), fs::path());
    std::string problem;
    EXPECT_EQ(CreateCalc(problem), REGDB_E_CLASSNOTREG) << problem;
    EXPECT_EQ(problem.find(planted.string()), std::string::npos) << problem;

    ServerLibrary library;
    ASSERT_EQ(loadServerLibrary(CALC_LIBRARY, library, problem), S_OK) << problem;
    EXPECT_EQ(library.registerServer(), SELFREG_E_CLASS);

    // The command-line tool says why.
    const std::string output = (albryn::testing::sandbox().root() / "regsvr.out").string();
    const std::string command = std::string("env -i ") + REGSVR + " " + CALC_LIBRARY + " >" + output + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadText(output), std::string("albryn-regsvr: ") + kNoUserRegistry + "\n");
  }
  EXPECT_EQ(ReadText(planted), plantedText);
  if (!hadFolder) fs::remove_all(planted.parent_path());
  else if (kept) std::ofstream(planted) << *kept;
  else fs::remove(planted);
}
