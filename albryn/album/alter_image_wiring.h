#pragma once
// Connects the picture alteration commands to the "Alter Image" sub-menu of the file list's
// pop-up, the "AlterImage" sub-menu of the image list's pop-up, and the main window's "&Edit"
// menu, which acts on the list the user clicked last.
#include <QObject>

#include "alter_image_commands.h"
#include "alter_image_menu.h"

namespace albryn {

class FileBrowserPanel;
class ImageList;
class ImageListPanel;

class AlterImageWiring : public QObject {
  Q_OBJECT

 public:
  AlterImageWiring(FileBrowserPanel& files, ImageListPanel& imageList, ImageList& images,
                   imaging::AlterImageCommands& commands, QObject* parent = nullptr);

  // The "&Edit" menu's items (its text item has no command).
  void connectEditMenu(const imaging::AlterImageActions& edit);

  // What a command acts on: the selected pictures of a list, and the current one (the one the
  // internal editor opens and the preview shows).
  imaging::AlterTargets fileListTargets() const;
  imaging::AlterTargets imageListTargets() const;
  QString fileListCurrent() const;
  QString imageListCurrent() const;
  // The same for the list clicked last.
  imaging::AlterTargets lastListTargets() const;
  QString lastListCurrent() const;

 private:
  void connectActions(const imaging::AlterImageActions& actions, std::function<imaging::AlterTargets()> targets,
                      std::function<QString()> current, bool withText);

  FileBrowserPanel& files_;
  ImageListPanel& imageList_;
  ImageList& images_;
  imaging::AlterImageCommands& commands_;
};

}  // namespace albryn
