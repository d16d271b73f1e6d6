#pragma once
// The project as a document: the file it was last saved to or loaded from, and whether the
// pictures, their captions, the page attributes or the output location changed since then, so
// that nothing is thrown away without asking.
#include <QString>
#include <QStringList>

#include "page_attributes.h"
#include "program_state.h"

namespace albryn::shell {

class ProjectDocument {
 public:
  // The state as it is now counts as kept in file (empty: a project never saved).
  void markKept(const ProgramState& state, const QString& file);
  bool changed(const ProgramState& state) const;
  const QString& file() const { return file_; }

 private:
  // What a project file keeps that the user edits; path entries and the count label follow
  // from browsing and from the list, so they alone do not make a change.
  struct Content {
    QStringList paths;
    QStringList displayNames;
    webgen::PageAttributes attributes;
    QString outputFolder;
    QString outputBaseName;
    bool operator==(const Content&) const = default;
  };
  static Content contentOf(const ProgramState& state);

  Content kept_;
  QString file_;
};

// The question asked before changes would be lost: "Save changes to album.alb?".
QString SaveChangesQuestion(const QString& file);

// The file "&Save Albryn File" writes for the name chosen in its dialog: ".alb" is added unless
// the name ends in it.
QString SavedProjectFile(const QString& chosenName);

}  // namespace albryn::shell
