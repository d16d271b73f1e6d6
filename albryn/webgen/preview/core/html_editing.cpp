#include "html_editing.h"

#include <QFileInfo>
#include <QProcess>

#include "page_writers.h"
#include "text_editor.h"

namespace albryn::webgen {
namespace {

// The classic "file not found" error number, for an editor that cannot be found or started.
constexpr int kFileNotFound = 53;

void ShowError(ui::DialogServices& dialogs, const QString& description) {
  dialogs.message(kEditHtmlError + QString::number(kFileNotFound) + ":" + description);
}

}  // namespace

QList<qint64> EditHtmlPages(const QString& genhtml, bool nothingGenerated, ui::DialogServices& dialogs) {
  if (nothingGenerated) {
    dialogs.message(kNoHtmlGenerated);
    return {};
  }
  if (!QFileInfo(genhtml).isFile()) return {};

  const auto editor = FindTextEditor();
  if (!editor) {
    ShowError(dialogs, "File not found: no text editor (set VISUAL to your editor's command)");
    return {};
  }
  const QString p = genhtml.chopped(qMin<qsizetype>(5, genhtml.size()));
  QStringList pages;
  for (const QString& page : {DisplayPageName(p), LinkPageName(p)})
    if (QFileInfo(page).isFile()) pages << page;
  pages << genhtml;

  QList<qint64> started;
  for (const QString& page : pages) {
    QStringList line = EditorCommandLine(*editor, page);
    const QString program = line.takeFirst();
    qint64 pid = 0;
    if (!QProcess::startDetached(program, line, QString(), &pid)) {
      ShowError(dialogs, "File not found: the text editor " + program + " (from " + editor->origin +
                             ") could not be started");
      break;
    }
    started << pid;
  }
  return started;
}

}  // namespace albryn::webgen
