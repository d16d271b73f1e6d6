// albryn-window: the window of the Albryn Web Page Generator, started by the albryn executable
// (see main.cpp). The optional argument is the largest number of pictures or a project file
// (.alb) to open.
#include <QApplication>
#include <memory>
#include <optional>

#include "albryn_web_page_gen.h"
#include "audio_sink_output.h"
#include "command_line_mode.h"
#include "frm_splash.h"
#include "frm_tip.h"
#include "image_operations.h"
#include "project_commands.h"
#include "qt_dialog_services.h"

int main(int argc, char** argv) {
  if (const auto refused = albryn::cli::RefuseWindowArguments(argc, argv)) return *refused;
  // The browser window (preview and help) needs the shared contexts before the application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Albryn");
  QApplication::setOrganizationName("Albryn");
  // Closing the main window ends the program, whatever other windows are open.
  QApplication::setQuitOnLastWindowClosed(false);

  albryn::ui::QtDialogServices dialogs;
  albryn::shell::ShellHooks hooks;
  // Alive from the main window's start-up until the program ends.
  std::optional<albryn::ImageLibrary> imageLibrary;
  hooks.startImageLibrary = [&imageLibrary] {
    if (!imageLibrary) imageLibrary.emplace();
  };
  const QString commandLine = QApplication::arguments().mid(1).join(' ');

  albryn::shell::AudioSinkOutput soundOutput;
  albryn::shell::ResourceSoundPlayer sounds(soundOutput);
  hooks.playResourceSound = [&sounds](const QString& name, const QString& type) {
    sounds.playResourceSound(name, type, albryn::shell::kSoundAsync);
  };
  std::unique_ptr<albryn::shell::AlbrynWebPageGen> window;
  hooks.showTipOfDay = [&window] { albryn::shell::ShowTipOfDay(window->controller().settings(), window.get()); };
  hooks.showSplash = albryn::shell::ShowSplash;
  hooks.showSplash([&] {
    window = std::make_unique<albryn::shell::AlbrynWebPageGen>(dialogs, hooks, commandLine);
    dialogs.setParentWindow(window.get());
    QObject::connect(window.get(), &albryn::shell::AlbrynWebPageGen::exited, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window->show();
    // A project named on the command line (a file manager's "Open With") is opened at once.
    if (const auto project = albryn::webgen::ProjectFileArgument(QApplication::arguments().mid(1)))
      window->openProjectFile(dialogs, *project);
  });
  return QApplication::exec();
}
