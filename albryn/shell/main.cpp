// albryn: the Albryn Web Page Generator. "build", "publish", "--help", "--version" and
// "--components" run the command-line mode; anything else starts the window, albryn-window beside
// this executable, with the same arguments. The command line is a program of its own so that it
// does not load the browser engine, the widgets and the sound libraries the window needs: they
// took five times longer to load than a publish of an unchanged album takes to do its work.
#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line_mode.h"
#include "options.h"

namespace {

// The window's executable: beside this one, found through the kernel's link to the running file
// rather than argv[0] or PATH, which the caller chooses.
QByteArray WindowExecutable() {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  return QFileInfo(self.symLinkTarget()).absolutePath().toLocal8Bit() + "/albryn-window";
}

}  // namespace

int main(int argc, char** argv) {
  if (albryn::cli::WantsCommandLine(argc, argv))
    return albryn::cli::RunCommandLine(argc, argv, [](const albryn::SettingsStore& store) {
      albryn::shell::OptionChecks checks;
      albryn::shell::ReadStartupOptions(store, checks);
      return checks[albryn::shell::Option::AutoSpace];
    });
  const QByteArray window = WindowExecutable();
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  ::execv(window.constData(), arguments.data());
  std::fprintf(stderr, "albryn: cannot start the window (%s): %s\n", window.constData(), std::strerror(errno));
  return 1;
}
