#pragma once
// The main window's picture commands: the "Alter Image" menus of the two list pop-ups, the
// "&Edit" menu, the double click on the preview (the viewer/editor) and the scanner import of
// "&Import Image (Scanner)", whose saved scans join the image list.
#include <QObject>
#include <memory>

namespace albryn {
class AlterImageWiring;
namespace imaging {
class AlterImageCommands;
class ScanCommands;
}  // namespace imaging
namespace ui {
class DialogServices;
}
}  // namespace albryn

namespace albryn::shell {

class AlbrynWebPageGen;

class PictureEditing : public QObject {
  Q_OBJECT

 public:
  // Connects the commands to the window's menus, lists and preview; the window owns the result.
  PictureEditing(AlbrynWebPageGen& window, ui::DialogServices& dialogs);
  ~PictureEditing() override;

 private:
  std::unique_ptr<imaging::AlterImageCommands> alter_;
  std::unique_ptr<imaging::ScanCommands> scan_;
  AlterImageWiring* wiring_ = nullptr;
};

}  // namespace albryn::shell
