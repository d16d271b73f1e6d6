#include "project_document.h"

#include <QFileInfo>

namespace albryn::shell {

ProjectDocument::Content ProjectDocument::contentOf(const ProgramState& state) {
  return Content{
      .paths = state.imageList.paths(),
      .displayNames = state.imageList.names(),
      .attributes = state.pageAttributes,
      .outputFolder = state.generation.outputFolder,
      .outputBaseName = state.generation.outputBaseName,
  };
}

void ProjectDocument::markKept(const ProgramState& state, const QString& file) {
  kept_ = contentOf(state);
  file_ = file;
}

bool ProjectDocument::changed(const ProgramState& state) const { return !(contentOf(state) == kept_); }

QString SaveChangesQuestion(const QString& file) {
  const QString name = file.isEmpty() ? QStringLiteral("the new album") : QFileInfo(file).fileName();
  return QStringLiteral("Save changes to %1?").arg(name);
}

QString SavedProjectFile(const QString& chosenName) {
  return chosenName.endsWith(QStringLiteral(".alb"), Qt::CaseInsensitive) ? chosenName
                                                                           : chosenName + QStringLiteral(".alb");
}

}  // namespace albryn::shell
