/*
 * Runs GenerateAlbum end to end for each page style, answering its dialogs from a script and
 * recording every message, file dialog and busy pointer it asks for. A Fixture writes two small
 * pictures, a JPEG and a GIF, into a fresh folder and holds the state and the last page path that
 * one generation leaves for the next, so a test can call Generate twice on the same fixture.
 * Resizing is done by Resize below, a plain file copy, so thumbnail files are still written. Tests
 * compare the messages with exact expected texts and the output folder's listing with the pages
 * and thumbnails each style should write.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "generated_files.h"
#include "generation.h"
#include "golden.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::webgen;
using albryn::webgen::testing::NewFolder;
using albryn::ui::Message;
using albryn::ui::MessageButtons;
using albryn::ui::MessageIcon;
using albryn::webgen::testing::ReadBytes;
using albryn::webgen::testing::WriteFile;

namespace {

const QString kCaption = "Albryn Web Page Generator";

// Copies the source unchanged and ignores the scale and both sizes. It returns "Error: 2" when the
// source does not exist, "Error: 1" when the copy fails (QFile::copy fails, for example, when the
// destination folder is missing or the file already exists), and an empty string on success.
QString Resize(const QString& source, const QString& destination, double, qint32, qint32) {
  if (!QFile::exists(source)) return "Error: 2";
  return QFile::copy(source, destination) ? QString() : "Error: 1";
}

struct Fixture {
  albryn::ui::ScriptedDialogServices dialogs;
  QString pictures = NewFolder();
  AlbumInput input;
  GenerationState state;
  QString genhtml;

  Fixture() {
    input.attributes = InitialPageAttributes();
    // Enough of a JPEG and a GIF for the image library to tell what they are.
    for (const char* name : {"Beach Day.jpg", "logo.gif"}) {
      QFile f(pictures + name);
      f.open(QIODevice::WriteOnly);
      // The header bytes are followed by the file's own name, so the two files differ in content.
      f.write(QByteArray(QString(name).endsWith(".gif") ? "GIF89a" : "\xFF\xD8\xFF\xE0") + name);
      input.paths << pictures + name;
      input.displayNames << name;
    }
    input.options = {true, false, true};
  }

  // Passes the scripted dialogs and Resize; state and genhtml carry over whatever a previous call
  // on this fixture left in them.
  bool Generate(PageStyle style) {
    return GenerateAlbum(style, input, state, genhtml, {dialogs, Resize, {}});
  }
};

// These three builders give messages as the generator shows them, all with the program's caption
// and an Ok button; they differ only in the icon.
Message Info(const QString& text) {
  return {text, kCaption, MessageIcon::Information, MessageButtons::Ok};
}
Message Plain(const QString& text) { return {text, kCaption, MessageIcon::None, MessageButtons::Ok}; }
Message Warning(const QString& text) {
  return {text, kCaption, MessageIcon::Warning, MessageButtons::Ok};
}

}  // namespace

TEST(webgen_Generation, EmptyListIsReportedBeforeAnyDialog) {
  Fixture f;
  f.input.paths.clear();
  f.input.displayNames.clear();
  // The empty list is checked before the save dialog, so no file dialog is recorded at all.
  EXPECT_FALSE(f.Generate(PageStyle::Thumb));
  EXPECT_EQ(f.dialogs.messages(),
            QList<Message>{Plain("No Images in list, cannot Generate Albryn Web Page")});
  EXPECT_TRUE(f.dialogs.fileDialogs().isEmpty());
}

TEST(webgen_Generation, CancelledSaveWritesNothingAndSaysNothing) {
  Fixture f;
  // nullopt answers the save dialog with Cancel; genhtml stays empty because no page name was
  // chosen.
  f.dialogs.queueFile(std::nullopt);
  EXPECT_FALSE(f.Generate(PageStyle::Frame));
  EXPECT_TRUE(f.dialogs.messages().isEmpty());
  EXPECT_TRUE(f.genhtml.isEmpty());
}

TEST(webgen_Generation, ThumbStyleEndToEnd) {
  Fixture f;
  const QString out = NewFolder();
  f.genhtml = out + "previous.html";
  // Typed without an extension, so the page becomes album.html and the base name album.
  f.dialogs.queueFile(out + "album");
  ASSERT_TRUE(f.Generate(PageStyle::Thumb));
  const auto& dialog = f.dialogs.fileDialogs().at(0);
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.request.filter, "HTML (*.html)|*.html|HTM (*.htm)|*.htm|All (*.*)|*.*");
  EXPECT_EQ(dialog.request.defaultExtension, "HTML");
  // The previous page path is offered as the starting name.
  EXPECT_EQ(dialog.request.initialName, out + "previous.html");
  // The overwrite question is asked about the page really written, not by the dialog.
  EXPECT_FALSE(dialog.request.confirmOverwrite);
  EXPECT_EQ(f.dialogs.messages(), QList<Message>{Info("Creation of Albryn Web Page Completed!")});

  EXPECT_EQ(f.state.outputFolder, out);
  EXPECT_EQ(f.state.outputBaseName, "album");
  EXPECT_EQ(f.genhtml, out + "album.html");
  EXPECT_EQ(f.state.flags, (StyleFlags{false, false, true}));
  ASSERT_EQ(f.state.records.size(), 2u);
  // "Beach Day.jpg" gives "thumbBeach_Day": the prefix is added, the space becomes an underscore
  // and the extension is dropped. The GIF gets no thumbnail, so only one image file is written.
  EXPECT_EQ(f.state.records[0].thumbnailBase, "thumbBeach_Day");
  EXPECT_FALSE(f.state.records[1].hasThumbnail());
  EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
            QStringList({"album.html", "thumbBeach_Day.jpg"}));
  EXPECT_TRUE(ReadBytes(out + "album.html").contains("<IMG SRC='thumbBeach_Day.jpg'"));
  // The thumbnails were made under the hourglass, and the pointer is back.
  EXPECT_EQ(f.dialogs.busyKinds(), QList<albryn::ui::BusyKind>{albryn::ui::BusyKind::Hourglass});
  // A depth of 0 means every busy pointer that was set has been cleared again.
  EXPECT_EQ(f.dialogs.busyDepth(), 0);
}

TEST(webgen_Generation, ChosenNamesAndTheIndexPage) {
  struct Case {
    QString typed, base, genhtmlName;
    QStringList pages;
  } cases[] = {
      {"album.html", "album", "album.html", {"album.html", "albumLink.html", "albumMain.html"}},
      {"my.album.txt", "my.album.txt", "my.album.txt.html",
       {"my.album.txt.html", "my.album.txtLink.html", "my.album.txtMain.html"}},
      // A name chosen with ".htm": the pages are written and recorded with ".html".
      {"site.htm", "site", "site.html", {"site.html", "siteLink.html", "siteMain.html"}},
  };
  // Frame writes three pages from the base name (base, baseLink and baseMain, each ending
  // ".html"). An extension other than .html or .htm stays part of the base, as "my.album.txt"
  // shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Fixture f;
    const QString out = NewFolder();
    f.dialogs.queueFile(out + c.typed);
    ASSERT_TRUE(f.Generate(PageStyle::Frame));
    EXPECT_EQ(f.state.outputBaseName, c.base);
    EXPECT_EQ(f.genhtml, out + c.genhtmlName);
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), c.pages);
  }
}

// A name whose index page is written under another name (".htm", or ".html" added) asks about
// the page that would be replaced; No opens the dialog again and keeps the user's file.
TEST(webgen_Generation, AsksBeforeReplacingTheIndexPageReallyWritten) {
  struct Case {
    QString typed, written;
  } cases[] = {{"index.htm", "index.html"}, {"x.txt", "x.txt.html"}, {"album.html", "album.html"}};
  // The user's file under the written name holds "mine". Answering No reopens the dialog, and the
  // queued Cancel ends the generation without writing. The second run on the same fixture answers
  // Yes and the page is replaced. The last case shows the question is asked even when the typed
  // and written names agree.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Fixture f;
    const QString out = NewFolder();
    WriteFile(out + c.written, "mine");
    f.dialogs.queueFile(out + c.typed);
    f.dialogs.queueAnswer(albryn::ui::Answer::No);
    f.dialogs.queueFile(std::nullopt);
    EXPECT_FALSE(f.Generate(PageStyle::Thumb));
    EXPECT_EQ(f.dialogs.messages(),
              (QList<Message>{{out + c.written + " already exists.\nDo you want to replace it?", "Save As",
                               MessageIcon::Warning, MessageButtons::YesNo}}));
    // One dialog for the first name, and one more after the No.
    EXPECT_EQ(f.dialogs.fileDialogs().size(), 2);
    // Only the user's file is in the folder: nothing, thumbnails included, was written before the
    // answer came.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{c.written});
    EXPECT_EQ(ReadBytes(out + c.written), "mine");

    f.dialogs.clearRecords();
    f.dialogs.queueFile(out + c.typed);
    f.dialogs.queueAnswer(albryn::ui::Answer::Yes);
    ASSERT_TRUE(f.Generate(PageStyle::Thumb));
    EXPECT_EQ(f.genhtml, out + c.written);
    EXPECT_NE(ReadBytes(out + c.written), "mine");
    EXPECT_TRUE(f.dialogs.unexpected().isEmpty());
  }
}

TEST(webgen_Generation, UnwritableOutputFolder) {
  struct Case {
    PageStyle style;
    QList<Message> messages;
  } cases[] = {
      {PageStyle::Thumb,
       {Plain("Error Generating Thumbnails: 76 - Path not found: @PAGE@"),
        Warning("Error Generating Albryn Web Page!\r\n76\r\nPath not found: @PAGE@")}},
      {PageStyle::UDScroll, {Warning("Error Generating Albryn Web Page!\r\n76\r\nPath not found: @PAGE@")}},
      {PageStyle::LinkThumb, {Warning("Error Generating Albryn Web Page!\r\n76\r\nPath not found: @PAGE@")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StyleWord(c.style).toStdString());
    Fixture f;
    // The "gone/" folder is never created, so every write into it fails.
    const QString missing = NewFolder() + "gone/";
    f.dialogs.queueFile(missing + "album.html");
    EXPECT_FALSE(f.Generate(c.style));
    // The failure names the page that could not be written.
    QList<Message> expected = c.messages;
    // @PAGE@ is filled in here with the page path and the system's reason, because the folder is
    // new on each run.
    for (Message& m : expected)
      m.text.replace("@PAGE@", missing + "album.html (No such file or directory)");
    EXPECT_EQ(f.dialogs.messages(), expected);
    // The generator must not create the missing folder on its way to failing.
    EXPECT_FALSE(QFile::exists(missing));
  }
}

TEST(webgen_Generation, ScrollStylesKeepTheLinkFlag) {
  Fixture f;
  f.state.flags = {true, true, true};  // as a previous "linkthumb" generation left them
  f.dialogs.queueFile(NewFolder() + "a.html");
  ASSERT_TRUE(f.Generate(PageStyle::LRScroll));
  // After a scroll style the flags are exactly {false, true, false}: of the three that were set
  // before, only the second is still set.
  EXPECT_EQ(f.state.flags, (StyleFlags{false, true, false}));
  EXPECT_FALSE(f.state.records[0].hasThumbnail());  // scroll pages never make thumbnails
}

// The list of what a generation writes, made before it runs, is what it then writes, for every
// style with and without thumbnails (a GIF gets none).
TEST(webgen_Generation, GeneratedFilesAreTheFilesWritten) {
  for (const PageStyle style : {PageStyle::Frame, PageStyle::LinkThumb, PageStyle::FrameThumb, PageStyle::Thumb,
                                PageStyle::UDScroll, PageStyle::LRScroll}) {
    for (const bool thumbnails : {false, true}) {
      SCOPED_TRACE(StyleWord(style).toStdString() + (thumbnails ? " with thumbnails" : ""));
      Fixture f;
      f.input.options.thumbnails = thumbnails;
      const QString out = NewFolder();
      // The list is made before generation, from the style, the input and the page path alone, so
      // it cannot be read off what was written.
      const QStringList expected = GeneratedFiles(style, f.input, out + "album.html");
      f.dialogs.queueFile(out + "album.html");
      ASSERT_TRUE(f.Generate(style));
      QStringList written;
      for (const QString& name : QDir(out).entryList(QDir::Files)) written << out + name;
      // The set comparison ignores order. The size check then catches a name listed twice, which
      // the sets alone would hide.
      EXPECT_EQ(QSet<QString>(written.begin(), written.end()), QSet<QString>(expected.begin(), expected.end()));
      EXPECT_EQ(expected.size(), written.size());
    }
  }
}
