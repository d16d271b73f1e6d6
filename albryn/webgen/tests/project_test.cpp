/*
 * Checks saving and loading of the project file: its fixed line layout, the save and open dialogs
 * and their messages, and files written in the legacy code page. It also checks what a load keeps
 * when a file is cut short, damaged, random or not a regular file. Saving must ask before
 * replacing the file it really writes, refuse any value holding a line break, and leave the
 * existing file untouched when it refuses. SampleProject gives every line a distinct value, so a
 * line written or read in the wrong place breaks a comparison. Last, the scan of program arguments
 * for a project file is checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <QRandomGenerator>

#include "golden.h"
#include "project_commands.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::webgen;
using albryn::webgen::testing::NewFolder;
using albryn::webgen::testing::WriteFile;
using albryn::ui::Message;
using albryn::ui::MessageButtons;
using albryn::ui::MessageIcon;
using albryn::webgen::testing::ReadBytes;

namespace {

Message Warning(const QString& text) {
  return {text, "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok};
}
Message Info(const QString& text) {
  return {text, "Albryn Web Page Generator", MessageIcon::Information, MessageButtons::Ok};
}

// A project with a value of its own on every line.
ProjectData SampleProject() {
  ProjectData d;
  d.attributes = InitialPageAttributes();
  // The title and display names hold non-ASCII letters, quotes, an apostrophe and spaces, so
  // encoding and quoting are checked on the way back.
  d.attributes.title = "Summer in Zürich";
  d.attributes.soundPath = "/music/Night Song.mid";
  d.attributes.display.backgroundText = "/pics/sky.jpg";
  d.attributes.display.backgroundSwatch = 0xFFFFFF;
  d.attributes.display.backIsColor = false;
  d.attributes.display.font = {"Times New Roman", "5", true, false, true, "FF0000", 0x0000FF};
  d.attributes.link.backgroundText = "102030";
  // The swatch and the text name the same colour, 10 20 30 in hex.
  d.attributes.link.backgroundSwatch = RgbColor(0x10, 0x20, 0x30);
  d.attributes.link.font = {"Verdana", "+1", false, true, false, "00FF00", 0x00FF00};
  d.uploadFilePath = "/out/album.html";
  d.reservedName = "Albryn.jpg";
  d.outputFolder = "/out/";
  d.outputBaseName = "album";
  d.countLabel = "Image Count:3   Total Size:120Kb";
  // These are six remembered dialog paths. The second, "/p/x.alb", is the one the project dialog
  // offers, and a save replaces it with the name typed.
  d.pathEntries = {"/m/a.mid", "/p/x.alb", "/out/album.html", "/out/*.html", "/pics/sky.jpg", "/pics/*.jpg"};
  d.paths = {"/pics/b.jpg", "/pics/a 1.jpg", "/pics/Café.gif"};
  d.displayNames = {"Bee's knees", "A \"one\"", "Café"};
  return d;
}

}  // namespace

TEST(webgen_Project, SaveNewLoadBringsEverythingBack) {
  const QString folder = NewFolder();
  ProjectData saved = SampleProject();
  albryn::ui::ScriptedDialogServices dialogs;
  dialogs.queueFile(folder + "album.txt");
  // The folder argument becomes the dialog's starting folder.
  ASSERT_TRUE(SaveProject(saved, dialogs, "/home/ann/Pictures"));
  const auto request = dialogs.fileDialogs().at(0).request;
  EXPECT_EQ(request.filter, "Albryn File (*.alb)|*.alb|All (*.*)|*.*");
  EXPECT_EQ(request.initialName, "/p/x.alb");
  EXPECT_EQ(request.initialFolder, "/home/ann/Pictures");
  EXPECT_EQ(request.defaultExtension, "");  // the ".alb" rule adds the extension
  EXPECT_EQ(dialogs.messages(), QList<Message>{Info("Save Albryn File Completed!")});
  // The typed "album.txt" does not end in .alb, so .alb is added to the file written.
  EXPECT_TRUE(QFile::exists(folder + "album.txt.alb"));
  EXPECT_EQ(saved.pathEntries[1], folder + "album.txt");  // proposed as typed next time

  ProjectData loaded;
  loaded.attributes = ResetPageAttributes();
  // A stale row already in the target must be replaced by the loaded rows, not kept beside them.
  loaded.paths = {"/old.jpg"};
  loaded.displayNames = {"old"};
  dialogs.clearRecords();
  dialogs.queueFile(folder + "album.txt.alb");
  ASSERT_TRUE(LoadProject(loaded, dialogs, "/home/ann/Pictures"));
  EXPECT_EQ(dialogs.fileDialogs().at(0).request.defaultExtension, "ALB");
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_EQ(loaded, saved);  // every line, the rows in order, the "alb" entry from the file
}

TEST(webgen_Project, FileLayout) {
  ProjectData d = SampleProject();
  const QStringList lines = ProjectLines(d);
  // 31 value lines, ImageListStart, two lines for each of the three pictures and ImageListEnd make
  // 39.
  ASSERT_EQ(lines.size(), 31 + 1 + 6 + 1);
  EXPECT_EQ(lines[3], "16777215");  // display swatch, white
  // Booleans are written as True and False, while lines[7] and lines[8] hold the numbers "1" and
  // "0".
  EXPECT_EQ(lines[4], "False");
  EXPECT_EQ(lines[7], "1");
  EXPECT_EQ(lines[8], "0");
  EXPECT_EQ(lines[11], "/out/album.html");
  EXPECT_EQ(lines[14], "True");
  EXPECT_EQ(lines[24], "Image Count:3   Total Size:120Kb");
  // Rows follow the marker, each as its path and then its display name.
  EXPECT_EQ(lines[31], "ImageListStart");
  EXPECT_EQ(lines[32], "/pics/b.jpg");
  EXPECT_EQ(lines[33], "Bee's knees");
  EXPECT_EQ(lines.last(), "ImageListEnd");

  // With no pictures: 31 value lines and the end marker; loading it keeps every value and says
  // the file is empty.
  d.paths.clear();
  d.displayNames.clear();
  const QString path = NewFolder() + "empty.alb";
  // nullopt from WriteProjectFile means the write succeeded.
  ASSERT_EQ(WriteProjectFile(path, d), std::nullopt);
  const QByteArray bytes = ReadBytes(path);
  // 31 values plus the end marker, each ended by CRLF, make 32 line ends; no ImageListStart is
  // written when there are no pictures.
  EXPECT_EQ(bytes.count("\r\n"), 32);
  EXPECT_TRUE(bytes.endsWith("\r\n/pics/*.jpg\r\nImageListEnd\r\n"));
  ProjectData loaded;
  albryn::ui::ScriptedDialogServices dialogs;
  dialogs.queueFile(path);
  ASSERT_TRUE(LoadProject(loaded, dialogs, {}));
  // The warning comes, yet every value read stays, so loaded equals d.
  EXPECT_EQ(dialogs.messages(), QList<Message>{Warning("Invalid or Empty Albryn File!")});
  EXPECT_EQ(loaded, d);
}

TEST(webgen_Project, LegacyWindows1252FileWithSpacedNumbers) {
  // As the older program wrote it: its code page, numbers with a space before and after.
  const QByteArray legacy =
      "Vacances d'\xE9t\xE9\r\n\r\nC:\\Images\\Ciel.jpg\r\n 16777215 \r\nFalse\r\nArial\r\n6\r\n"
      " 0 \r\n 1 \r\n 1 \r\n0\r\n\r\n80FFFF\r\n 16777088 \r\nTrue\r\nArial\r\n3\r\n 0 \r\n 0 \r\n"
      " 0 \r\n0000FF\r\nAlbryn.jpg\r\nC:\\Web\\\r\nalbum\r\nImage Count:1   Total Size:5Kb\r\n"
      "\r\n\r\n\r\n\r\n\r\n\r\nImageListStart\r\nC:\\Images\\Ch\xE2teau \x80.jpg\r\n"
      "Ch\xE2teau \x93one\x94\r\nImageListEnd\r\n";
  const QString path = NewFolder() + "legacy.alb";
  WriteFile(path, legacy);
  ProjectData d;
  // ReadProjectFile reads without any dialog and reports the outcome and any failure directly.
  const LoadResult result = ReadProjectFile(path, d);
  ASSERT_EQ(result.outcome, LoadOutcome::Loaded) << result.failure.description.toStdString();
  EXPECT_EQ(d.attributes.title, "Vacances d'été");
  EXPECT_EQ(d.attributes.display.backgroundText, "C:\\Images\\Ciel.jpg");
  EXPECT_FALSE(d.attributes.display.backIsColor);  // the pages use BACKGROUND
  EXPECT_EQ(d.attributes.display.backgroundSwatch, 0xFFFFFFu);
  EXPECT_TRUE(d.attributes.display.font.bold);
  EXPECT_FALSE(d.attributes.display.font.underline);
  EXPECT_EQ(d.attributes.display.font.color, 0u);
  // The legacy swatch 16777088 is 0xFFFF80 and reads as RgbColor(128, 255, 255), so its low byte
  // is the red one.
  EXPECT_EQ(d.attributes.link.backgroundSwatch, RgbColor(128, 255, 255));
  EXPECT_EQ(d.attributes.link.font.color, RgbColor(0, 0, 255));
  EXPECT_EQ(d.paths, QStringList{"C:\\Images\\Château €.jpg"});
  EXPECT_EQ(d.displayNames, QStringList{"Château “one”"});
}

TEST(webgen_Project, TruncatedAndBrokenFilesKeepWhatWasRead) {
  const QString folder = NewFolder();
  const QString good = folder + "good.alb";
  ASSERT_EQ(WriteProjectFile(good, SampleProject()), std::nullopt);
  const QStringList lines = ProjectLines(SampleProject());

  struct Case {
    int keptLines;  // complete lines left in the file
    int rows;       // picture rows read before the end
  } cases[] = {{0, 0}, {1, 0}, {4, 0}, {20, 0}, {31, 0}, {32, 0}, {34, 1}, {37, 2}, {38, 3}};
  // 31 value lines and ImageListStart, 32 lines in all, hold no row, and each row takes two more.
  // So 34 lines hold one row, 37 hold two complete rows plus a lone path, and 38 hold all three
  // rows but no end marker. A path without its name is not kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keptLines);
    const QString path = folder + QStringLiteral("cut%1.alb").arg(c.keptLines);
    // Joins the first keptLines lines with CRLF and ends the last one with CRLF too; 0 lines leave
    // an empty file.
    WriteFile(path, (lines.mid(0, c.keptLines).join("\r\n") + (c.keptLines ? "\r\n" : "")).toUtf8());
    ProjectData d;
    d.attributes = ResetPageAttributes();
    albryn::ui::ScriptedDialogServices dialogs;
    dialogs.queueFile(path);
    LoadProject(d, dialogs, {});
    EXPECT_EQ(dialogs.messages(),
              QList<Message>{Warning("Error Loading Albryn File!\r\n62\r\nInput past end of file")});
    EXPECT_EQ(d.attributes.title, c.keptLines >= 1 ? "Summer in Zürich" : "");
    EXPECT_EQ(d.paths.size(), c.rows);
    EXPECT_EQ(d.displayNames.size(), c.rows);
  }

  // A number line that is not a number: the values before it stay.
  QStringList broken = lines;
  // lines[4] normally holds a True or False value.
  broken[4] = "maybe";
  WriteFile(folder + "bool.alb", broken.join("\r\n").toUtf8());
  ProjectData d;
  const LoadResult result = ReadProjectFile(folder + "bool.alb", d);
  EXPECT_EQ(result.outcome, LoadOutcome::Failed);
  // The load stops with number 13, but the background path read earlier is already stored.
  EXPECT_EQ(result.failure, (WriteFailure{13, "Type mismatch"}));
  EXPECT_EQ(d.attributes.display.backgroundText, "/pics/sky.jpg");
}

// What is not a project file of a sane size is refused before it is read: a pipe would block
// the window for ever, and a huge file would be read into memory whole.
TEST(webgen_Project, OnlyRegularFilesOfSaneSizeAreRead) {
  const QString folder = NewFolder();
  // mkfifo makes a named pipe; opening it for reading would wait for a writer that never comes.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe.alb").constData(), 0600), 0);
  QFile huge(folder + "huge.alb");
  // One byte over 16 MiB, just past the limit the message names.
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(16 * 1024 * 1024 + 1));
  huge.close();
  ASSERT_TRUE(QDir(folder).mkdir("folder.alb"));
  const QString notRegular = "75\r\nPath/File access error: not a regular file";
  struct Case {
    QString name, failure;
  } cases[] = {
      {"pipe.alb", notRegular},
      {"folder.alb", notRegular},
      {"huge.alb", "75\r\nPath/File access error: the file is larger than 16 MB, far larger than an Albryn File"},
      {"gone.alb", "53\r\nFile not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ProjectData d;
    albryn::ui::ScriptedDialogServices dialogs;
    // OpenProjectFile takes the path directly, without opening a dialog.
    OpenProjectFile(d, dialogs, folder + c.name);
    EXPECT_EQ(dialogs.messages(), QList<Message>{Warning("Error Loading Albryn File!\r\n" + c.failure)});
    // Every refusal leaves the picture list empty.
    EXPECT_TRUE(d.paths.isEmpty());
  }
}

TEST(webgen_Project, GarbageNeverCrashes) {
  const QString folder = NewFolder();
  const QByteArray good = ProjectLines(SampleProject()).join("\r\n").toUtf8();
  // The fixed seed 7 makes every run use the same 300 inputs.
  QRandomGenerator random(7);
  for (int i = 0; i < 300; ++i) {
    // Takes a prefix of the good file of random length, from empty to whole, then changes up to
    // five bytes to random values.
    QByteArray bytes = good.left(random.bounded(good.size() + 1));
    for (int flips = random.bounded(6); flips > 0 && !bytes.isEmpty(); --flips)
      bytes[random.bounded(bytes.size())] = char(random.bounded(256));
    // Every tenth round loads up to 1999 wholly random bytes instead.
    if (i % 10 == 0) {
      bytes.resize(random.bounded(2000));
      for (char& b : bytes) b = char(random.bounded(256));
    }
    WriteFile(folder + "g.alb", bytes);
    ProjectData d;
    const LoadResult result = ReadProjectFile(folder + "g.alb", d);
    // Whatever happens, paths and names must stay paired, and a failure must carry a nonzero
    // number.
    EXPECT_EQ(d.paths.size(), d.displayNames.size());
    EXPECT_TRUE(result.outcome != LoadOutcome::Failed || result.failure.number != 0);
  }
}

TEST(webgen_Project, SaveAsksBeforeReplacingTheFileReallyWritten) {
  const QString folder = NewFolder();
  WriteFile(folder + "album.alb", "the old project");
  ProjectData d = SampleProject();
  albryn::ui::ScriptedDialogServices dialogs;
  dialogs.queueFile(folder + "album");  // written as album.alb, which exists
  dialogs.queueAnswer(albryn::ui::Answer::No);
  dialogs.queueFile(std::nullopt);  // the dialog opens again; then Cancel
  EXPECT_FALSE(SaveProject(d, dialogs, {}));
  EXPECT_EQ(dialogs.messages(),
            (QList<Message>{{folder + "album.alb already exists.\nDo you want to replace it?", "Save As",
                             MessageIcon::Warning, MessageButtons::YesNo}}));
  EXPECT_EQ(dialogs.fileDialogs().size(), 2);
  EXPECT_EQ(ReadBytes(folder + "album.alb"), "the old project");
  EXPECT_EQ(d, SampleProject());  // the "alb" entry is kept too

  dialogs.clearRecords();
  dialogs.queueFile(folder + "album");
  dialogs.queueAnswer(albryn::ui::Answer::Yes);
  EXPECT_TRUE(SaveProject(d, dialogs, {}));
  // The written file is exactly the lines joined by CRLF, with a final CRLF.
  EXPECT_EQ(ReadBytes(folder + "album.alb"), ProjectLines(d).join("\r\n").toUtf8() + "\r\n");
  // The remembered entry takes the name as typed, without the added ".alb".
  EXPECT_EQ(d.pathEntries[1], folder + "album");
  EXPECT_TRUE(dialogs.unexpected().isEmpty());
}

TEST(webgen_Project, SaveMessages) {
  ProjectData d = SampleProject();
  albryn::ui::ScriptedDialogServices dialogs;
  dialogs.queueFile(std::nullopt);  // Cancel: nothing happens
  EXPECT_FALSE(SaveProject(d, dialogs, {}));
  EXPECT_TRUE(dialogs.messages().isEmpty());

  // A name of only spaces counts as cancelled and is reported, unlike the dialog's own Cancel.
  dialogs.queueFile("  ");
  EXPECT_FALSE(SaveProject(d, dialogs, {}));
  const QString missing = NewFolder() + "missing/album.alb";
  dialogs.queueFile(missing);
  EXPECT_FALSE(SaveProject(d, dialogs, {}));
  // Messages add up over both calls: the blank name's warning first, then the missing folder's
  // error.
  EXPECT_EQ(dialogs.messages(),
            (QList<Message>{Warning("Save Albryn File Cancelled!"),
                            Warning("Error Saving Albryn File!\r\n76\r\nPath not found: " + missing +
                                    " (No such file or directory)")}));
}

// The file holds one value a line: a value with a line break is refused, naming the entry, and
// the file already there stays as it was.
TEST(webgen_Project, LineBreaksAreRefusedNamingTheEntry) {
  const struct {
    const char* label;
    std::function<void(ProjectData&)> adjust;
    QString typedName;
  } cases[] = {
      {"the title", [](ProjectData& d) { d.attributes.title = "Summer\nin Zürich"; }, "album"},
      {"the display name of picture 2", [](ProjectData& d) { d.displayNames[1] = "A\r\nB"; }, "album"},
      {"the path of picture 3", [](ProjectData& d) { d.paths[2] = "/pics/new\nline.jpg"; }, "album"},
      {"the link area's font", [](ProjectData& d) { d.attributes.link.font.name = "Ver\rdana"; }, "album"},
      {"the sound file", [](ProjectData& d) { d.attributes.soundPath = "/m/a\n.mid"; }, "album"},
      // The name chosen in the dialog is remembered in the file too.
      {"the remembered \"alb\" path", [](ProjectData&) {}, "al\nbum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString folder = NewFolder();
    WriteFile(folder + "album.alb", "old project");
    ProjectData d = SampleProject();
    c.adjust(d);
    albryn::ui::ScriptedDialogServices dialogs;
    dialogs.queueFile(folder + c.typedName);
    // In the last case the typed name itself holds the break, since that name is also written into
    // the file.
    dialogs.queueAnswer(albryn::ui::Answer::Yes);  // replace album.alb
    EXPECT_FALSE(SaveProject(d, dialogs, {}));
    // Only the last message is checked, because a replace question may come before it.
    EXPECT_EQ(dialogs.messages().constLast(),
              Warning(QString("Error Saving Albryn File!\r\n380\r\nInvalid property value: ") + c.label +
                      " contains a line break, which an Albryn File cannot hold"));
    EXPECT_EQ(ReadBytes(folder + "album.alb"), "old project");
    // Hidden files are listed too, so the refused save must leave nothing of any kind beside
    // album.alb.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"album.alb"});
  }
}

TEST(webgen_Project, ProjectFileAmongTheProgramArguments) {
  struct Case {
    QStringList arguments;
    std::optional<QString> project;
  } cases[] = {
      {{}, std::nullopt},
      {{"500"}, std::nullopt},
      {{"/pics/alb", "/pics/a.jpg"}, std::nullopt},
      {{"/pics/a.jpg", "/trips/Coast.ALB", "/trips/b.alb"}, "/trips/Coast.ALB"},
  };
  for (const Case& c : cases) {
    // A match needs ".alb" at the end, in any case, and is returned as written. "/pics/alb" has no
    // dot, so it does not match, and of the two .alb paths only the first is returned.
    EXPECT_EQ(ProjectFileArgument(c.arguments), c.project) << c.arguments.join(' ').toStdString();
  }
}
