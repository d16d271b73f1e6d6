#include "alter_image_wiring.h"

#include <QAction>

#include "file_browser_panel.h"
#include "image_list.h"
#include "image_list_panel.h"
#include "paths.h"

namespace albryn {

AlterImageWiring::AlterImageWiring(FileBrowserPanel& files, ImageListPanel& imageList, ImageList& images,
                                   imaging::AlterImageCommands& commands, QObject* parent)
    : QObject(parent), files_(files), imageList_(imageList), images_(images), commands_(commands) {
  connectActions(
      imaging::FillAlterImageMenu(files_.alterImageMenu()), [this] { return fileListTargets(); },
      [this] { return fileListCurrent(); }, true);
  connectActions(
      imaging::FillAlterImageMenu(imageList_.alterImageMenu()), [this] { return imageListTargets(); },
      [this] { return imageListCurrent(); }, true);
}

void AlterImageWiring::connectEditMenu(const imaging::AlterImageActions& edit) {
  connectActions(
      edit, [this] { return lastListTargets(); }, [this] { return lastListCurrent(); }, false);
}

void AlterImageWiring::connectActions(const imaging::AlterImageActions& actions,
                                      std::function<imaging::AlterTargets()> targets,
                                      std::function<QString()> current, bool withText) {
  for (QAction* action : {actions.internalEditor, actions.externalEditor}) action->setEnabled(true);
  connect(actions.internalEditor, &QAction::triggered, this, [this, current] { commands_.openInternalEditor(current()); });
  connect(actions.externalEditor, &QAction::triggered, this,
          [this, targets] { commands_.openExternalEditor(targets()); });
  for (const auto& [alteration, action] : actions.alterations) {
    if (alteration == imaging::Alteration::PasteText && !withText) continue;
    action->setEnabled(true);
    connect(action, &QAction::triggered, this,
            [this, targets, alteration = alteration] { commands_.alter(alteration, targets()); });
  }
}

imaging::AlterTargets AlterImageWiring::fileListTargets() const {
  QStringList paths;
  for (const QString& name : files_.selectedFileNames()) paths << JoinFolder(files_.currentFolder(), name);
  return {paths, true, fileListCurrent()};
}

imaging::AlterTargets AlterImageWiring::imageListTargets() const {
  QStringList paths;
  for (int row : imageList_.selectedRows()) paths << images_.path(row);
  return {paths, false, imageListCurrent()};
}

QString AlterImageWiring::fileListCurrent() const {
  const QString name = files_.currentFileName();
  return name.isEmpty() ? QString() : JoinFolder(files_.currentFolder(), name);
}

QString AlterImageWiring::imageListCurrent() const { return images_.path(imageList_.currentRow()); }

imaging::AlterTargets AlterImageWiring::lastListTargets() const {
  return images_.previewFromFileList() ? fileListTargets() : imageListTargets();
}

QString AlterImageWiring::lastListCurrent() const {
  return images_.previewFromFileList() ? fileListCurrent() : imageListCurrent();
}

}  // namespace albryn
