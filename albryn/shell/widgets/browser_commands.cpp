#include "browser_commands.h"

#include <QAction>
#include <QPushButton>

#include "albryn_web_page_gen.h"
#include "frm_about.h"
#include "help_command.h"
#include "html_editing.h"
#include "preview_command.h"
#include "step_area.h"
#include "system_info.h"

namespace albryn::shell {
namespace {

void MoveFocusToSink(AlbrynWebPageGen& window) {
  if (auto* sink = window.findChild<QPushButton*>("cmdDummyFocus")) sink->setFocus();
}

}  // namespace

void ConnectBrowserCommands(AlbrynWebPageGen& window, ui::DialogServices& dialogs) {
  ProgramState& s = window.state();
  const webgen::PathEntryAccess pathEntries{
      .get = [&s](const QString& key) { return s.pathBag.value(key); },
      .set = [&s](const QString& key, const QString& path) { s.pathBag.set(key, path); },
  };
  const HelpCommand help{&window, dialogs, pathEntries};

  window.controller().hooks().previewPages = [&window, &dialogs, &s, pathEntries] {
    const webgen::SiteFiles site(s.generation, s.pageAttributes, s.options[Option::AutoSpace]);
    webgen::PreviewCommand{&window, dialogs, pathEntries, site}.run();
  };

  QPushButton* editHtml = window.stepArea()->editHtmlButton();
  editHtml->setEnabled(true);
  QObject::connect(editHtml, &QPushButton::clicked, &window, [&window, &dialogs, &s] {
    MoveFocusToSink(window);
    window.controller().activateStep(Lamp::PreView);
    webgen::EditHtmlPages(s.pathBag.value("genhtml"), s.pathBag.isUnchosen("genhtml"), dialogs);
  });

  const MainMenus& menus = window.menus();
  menus.albrynHelp->setEnabled(true);
  QObject::connect(menus.albrynHelp, &QAction::triggered, &window, [help] { help.run(); });
  menus.about->setEnabled(true);
  QObject::connect(menus.about, &QAction::triggered, &window, [&window, &dialogs, help] {
    const auto helpOver = [help](QWidget* about) {
      HelpCommand overAbout = help;
      overAbout.owner = about;
      overAbout.run();
    };
    FrmAbout about([&dialogs] { StartSystemInformation(dialogs); }, helpOver, &window);
    about.exec();
    MoveFocusToSink(window);
  });
}

}  // namespace albryn::shell
