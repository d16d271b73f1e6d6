#include "picture_editing.h"

#include <QAction>

#include "albryn_web_page_gen.h"
#include "alter_image_commands.h"
#include "alter_image_wiring.h"
#include "file_browser_panel.h"
#include "image_list_commands.h"
#include "image_list_panel.h"
#include "imaging_windows.h"
#include "path_bag.h"
#include "paths.h"
#include "preview_box.h"
#include "scan_commands.h"
#include "step_area.h"

namespace albryn::shell {

PictureEditing::PictureEditing(AlbrynWebPageGen& window, ui::DialogServices& dialogs) : QObject(&window) {
  ProgramState& state = window.state();
  const MainMenus& menus = window.menus();
  PreviewBox* preview = window.stepArea()->preview();
  QAction* warningItem = menus.optionItems[std::size_t(Option::ShowAlterImageWarning)];

  imaging::AlterHooks hooks;
  imaging::UseImagingWindows(hooks, &window, dialogs);
  hooks.showWarning = [&state] { return state.options[Option::ShowAlterImageWarning]; };
  hooks.setShowWarning = [&state, warningItem](bool on) {
    state.options.set(Option::ShowAlterImageWarning, on);
    warningItem->setChecked(on);
  };
  hooks.showPreview = [preview](const QString& path) { preview->showPicture(path); };
  hooks.clearPreview = [preview] { preview->showImage(QPixmap()); };
  alter_ = std::make_unique<imaging::AlterImageCommands>(dialogs, window.controller().settings(), hooks,
                                                         state.alterImageWarningAnswer, state.alterResizePercent);
  wiring_ = new AlterImageWiring(*window.fileBrowser(), *window.imageListPanel(), state.imageList, *alter_, this);
  wiring_->connectEditMenu({menus.openInternalEditor,
                            menus.openExternalEditor,
                            {{imaging::Alteration::RotateRight, menus.rotateRight},
                             {imaging::Alteration::RotateLeft, menus.rotateLeft},
                             {imaging::Alteration::Rotate180, menus.rotate180},
                             {imaging::Alteration::FlipHorizontal, menus.flipHorizontal},
                             {imaging::Alteration::FlipVertical, menus.flipVertical},
                             {imaging::Alteration::Resize, menus.resize},
                             {imaging::Alteration::Gamma, menus.gamma},
                             {imaging::Alteration::Sharpen, menus.sharpen},
                             {imaging::Alteration::Grayscale, menus.grayscale},
                             {imaging::Alteration::PasteText, menus.pasteText}}});
  connect(preview, &PreviewBox::doubleClicked, this, [this, &state] {
    if (state.options[Option::ImagePreview]) alter_->openInternalEditor(wiring_->lastListCurrent());
  });

  imaging::ScanHooks scanHooks;
  imaging::UseImagingWindows(scanHooks, &window, [preview](const QPixmap& picture) { preview->showImage(picture); });
  scanHooks.addToImageList = [&state, &dialogs](const QString& path) {
    AddFromFileList(state.imageList, dialogs, state.imageLimit, FolderOf(path), {FileNameOf(path)});
  };
  scanHooks.defaultFolder = [&window] { return ProgramFolder(window.controller().settings()); };
  scan_ = std::make_unique<imaging::ScanCommands>(dialogs, window.controller().settings(), scanHooks);
  menus.selectSource->setEnabled(true);
  connect(menus.selectSource, &QAction::triggered, this, [this] { scan_->selectSource(); });
  menus.acquire->setEnabled(true);
  connect(menus.acquire, &QAction::triggered, this, [this] { scan_->acquire(); });
}

PictureEditing::~PictureEditing() = default;

}  // namespace albryn::shell
