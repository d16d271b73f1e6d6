// "&Edit HTML" with real editor processes: a test editor records its process id and arguments,
// so the test sees which page each started process got and in which order they were started.
// The editor search is checked against a PATH and desktop data of the test's own.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

#include "html_editing.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "text_editor.h"

using namespace albryn::webgen;

namespace {

QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

void WriteFile(const QString& path, const QByteArray& text, bool executable = false) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
  file.close();
  if (executable) QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

// An editor that appends "<its process id> <its arguments>" to log.
void WriteRecordingEditor(const QString& path, const QString& log) {
  WriteFile(path, "#!/bin/sh\necho \"$$ $*\" >> '" + log.toUtf8() + "'\n", true);
}

// The lines of log once it has count of them (waiting at most 10 s for the editors to run).
QStringList WaitForLines(const QString& log, int count) {
  QStringList lines;
  for (int waited = 0; waited < 10000 && lines.size() < count; waited += 50) {
    QTest::qWait(50);
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  return lines;
}

}  // namespace

class HtmlEditingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    qputenv("VISUAL", "");
    // No editor of the machine may answer: only what a test puts there.
    bin_ = NewFolder();
    qputenv("PATH", QFile::encodeName(bin_));
    qputenv("XDG_DATA_HOME", QFile::encodeName(NewFolder()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(NewFolder()));
  }

  void startsOneEditorPerPageInOrder_data() {
    QTest::addColumn<QStringList>("pages");     // files present beside the index page
    QTest::addColumn<QStringList>("expected");  // files opened, in start order
    QTest::newRow("frame style") << QStringList{"albumMain.html", "albumLink.html"}
                                 << QStringList{"albumMain.html", "albumLink.html", "album.html"};
    QTest::newRow("single page") << QStringList{} << QStringList{"album.html"};
  }

  void startsOneEditorPerPageInOrder() {
    QFETCH(QStringList, pages);
    QFETCH(QStringList, expected);
    const QString out = NewFolder() + "my album/";
    QDir().mkpath(out);
    for (const QString& page : pages + QStringList{"album.html"}) WriteFile(out + page, "<html></html>");
    const QString log = NewFolder() + "editor.log";
    WriteRecordingEditor(bin_ + "test editor", log);
    qputenv("VISUAL", QFile::encodeName("'" + bin_ + "test editor' --new-window"));

    albryn::ui::ScriptedDialogServices dialogs;
    const QList<qint64> started = EditHtmlPages(out + "album.html", false, dialogs);
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().value(0).text));
    QCOMPARE(started.size(), expected.size());
    const QStringList lines = WaitForLines(log, int(expected.size()));
    QCOMPARE(lines.size(), expected.size());
    QStringList opened;
    for (const qint64 pid : started) {
      const auto line = std::find_if(lines.begin(), lines.end(),
                                     [pid](const QString& l) { return l.section(' ', 0, 0).toLongLong() == pid; });
      QVERIFY2(line != lines.end(), "a started process did not run the editor");
      QVERIFY(line->section(' ', 1).startsWith("--new-window " + out));
      opened << line->section(out, 1);
    }
    QCOMPARE(opened, expected);
  }

  void refusesWithoutAGeneratedPage() {
    const QString log = NewFolder() + "editor.log";
    WriteRecordingEditor(bin_ + "editor", log);
    qputenv("VISUAL", QFile::encodeName(bin_ + "editor"));
    const QString folder = NewFolder();

    albryn::ui::ScriptedDialogServices dialogs;
    QVERIFY(EditHtmlPages(folder + "*.html", true, dialogs).isEmpty());
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages()[0].text, kNoHtmlGenerated);
    QCOMPARE(dialogs.messages()[0].caption, albryn::ui::kDefaultCaption);

    // The generated index page was deleted since: nothing happens, nothing is said.
    dialogs.clearRecords();
    QVERIFY(EditHtmlPages(folder + "album.html", false, dialogs).isEmpty());
    QCOMPARE(dialogs.messages().size(), 0);
    QTest::qWait(200);
    QVERIFY(!QFile::exists(log));
  }

  void findsTheUsersEditor() {
    // Without VISUAL: the desktop's default for text/plain, unless it needs a terminal.
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
    QDir().mkpath(applications);
    WriteFile(bin_ + "xdg-mime", "#!/bin/sh\necho writer.desktop\n", true);
    WriteFile(bin_ + "writer", "#!/bin/sh\n", true);
    WriteFile(applications + "writer.desktop",
              "[Desktop Entry]\nName=Writer\nExec=writer --tab %F %i\nTerminal=false\n"
              "[Desktop Action new]\nExec=writer --other\n");
    auto editor = FindTextEditor();
    QVERIFY(editor);
    QCOMPARE(editor->program, QString("writer"));
    QCOMPARE(EditorCommandLine(*editor, "/a b/album.html"),
             (QStringList{"writer", "--tab", "/a b/album.html"}));

    // A terminal editor as the default: the first common editor on the PATH instead.
    WriteFile(applications + "writer.desktop", "[Desktop Entry]\nExec=writer %f\nTerminal=true\n");
    WriteFile(bin_ + "mousepad", "#!/bin/sh\n", true);
    editor = FindTextEditor();
    QVERIFY(editor);
    QCOMPARE(EditorCommandLine(*editor, "/p.html"), (QStringList{"mousepad", "/p.html"}));

    // VISUAL comes first (startsOneEditorPerPageInOrder runs it).
    qputenv("VISUAL", "kate -n");
    QCOMPARE(FindTextEditor()->origin, QString("VISUAL"));
    // ... unless the desktop says it runs in a terminal, where it would never be seen.
    WriteFile(applications + "vim.desktop", "[Desktop Entry]\nExec=vim %F\nTerminal=true\n");
    qputenv("VISUAL", "/usr/bin/vim -p");
    QCOMPARE(FindTextEditor()->origin, QString("PATH"));

    // No editor at all: a message, no process.
    qputenv("VISUAL", "");
    QVERIFY(QFile::remove(bin_ + "mousepad"));
    QVERIFY(!FindTextEditor());
    const QString page = NewFolder() + "album.html";
    WriteFile(page, "<html></html>");
    albryn::ui::ScriptedDialogServices dialogs;
    QVERIFY(EditHtmlPages(page, false, dialogs).isEmpty());
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].text.startsWith(kEditHtmlError + "53:File not found"));
  }

 private:
  QString bin_;
};

QTEST_GUILESS_MAIN(HtmlEditingTest)
#include "html_editing_test.moc"
