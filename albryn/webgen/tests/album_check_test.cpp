// The checks a generation makes before it writes anything (issue 28): only pictures and sounds
// leave the disk, copies of the backgrounds and the sound never replace the user's files
// unasked and are never wider in permission than their sources, no two files of the album take
// one name on the site, and the check before a build grows with the number of pictures only.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

#include "album_check.h"
#include "generated_files.h"
#include "generation.h"
#include "golden.h"
#include "paths.h"
#include "scripted_dialog_services.h"

using namespace albryn::webgen;
using albryn::FileNameOf;
using albryn::FolderOf;
using albryn::ui::Answer;
using albryn::ui::Message;
using albryn::ui::MessageButtons;
using albryn::ui::MessageIcon;
using albryn::webgen::testing::NewFolder;
using albryn::webgen::testing::ReadBytes;
using albryn::webgen::testing::WriteFile;

namespace albryn::ui {
void PrintTo(const Message& m, std::ostream* os) { *os << m.text.toStdString(); }
}  // namespace albryn::ui

namespace {

// A 2 x 2 GIF picture.
const QByteArray kGif = QByteArray::fromBase64("R0lGODlhAgACAPABAP8AAP///yH5BAAAAAAALAAAAAACAAIAAAIChF8AOw==");
const QByteArray kMidi = "MThd\0\0\0\6\0\0\0\1\0\x60";
const QByteArray kPrivateKey = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAABG5vbmU=\n";

void SavePicture(const QString& path, const char* format = "JPG") {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  ASSERT_TRUE(image.save(path, format));
}

QString Mode(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
  return QString::number(info.st_mode & 07777, 8);
}

// Sets the process's umask for its lifetime.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

Message Refusal(int number, const QString& why) {
  return {"Error Generating Albryn Web Page!\r\n" + QString::number(number) + "\r\n" + why,
          "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok};
}

QString Resize(const QString& source, const QString& destination, double, qint32, qint32) {
  return QFile::copy(source, destination) ? QString() : "Error: 1";
}

// An album of two pictures (a JPEG and a GIF) without backgrounds or sound.
struct Album {
  QString pictures = NewFolder();
  QString out = NewFolder();
  AlbumInput input;
  GenerationState state;
  QString genhtml;
  albryn::ui::ScriptedDialogServices dialogs;

  Album() {
    input.attributes = InitialPageAttributes();
    SavePicture(pictures + "beach.jpg");
    WriteFile(pictures + "logo.gif", kGif);
    input.paths = {pictures + "beach.jpg", pictures + "logo.gif"};
    input.displayNames = {"Beach", "Logo"};
    input.options = {true, false, true};
  }
  bool Generate(PageStyle style = PageStyle::Thumb) {
    dialogs.queueFile(out + "album.html");
    return GenerateAlbum(style, input, state, genhtml, {dialogs, Resize, {}});
  }
  QStringList Written() const { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

}  // namespace

// Item 1: a sound is known by its first bytes, never by its name.
TEST(webgen_AlbumCheck, SoundsAreKnownByTheirFirstBytes) {
  const QByteArray sounds[] = {
      kMidi,
      QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16),
      QByteArray("RIFF\x24\0\0\0RMIDdata", 16),
      QByteArray("ID3\x03\0\0\0\0\0\x21TIT2", 14),
      QByteArray("\xFF\xFB\x90\x64\0\0", 6),  // an MPEG-1 layer III frame, 128 kbit/s, 44.1 kHz
      "OggS\0\2\0\0",
      ".snd\0\0\0\x18",
      QByteArray("FORM\0\0\0\x40" "AIFFCOMM", 16),
      QByteArray("FORM\0\0\0\x40" "AIFCFVER", 16),
      ".ra\xFD\0\4",
      ".RMF\0\0\0\x12",
      "fLaC\0\0\0\x22",
  };
  for (const QByteArray& head : sounds) EXPECT_TRUE(IsSoundContent(head)) << head.toHex().toStdString();
  const QByteArray others[] = {
      QByteArray(),
      kPrivateKey,
      "root:x:0:0:root:/root:/bin/bash\n",
      "ALBRYN_FTP_PASSWORD=s3cret\0HOME=/root",
      "\x7F" "ELF\2\1\1\0",
      "\x89PNG\r\n\x1A\n",
      QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10),  // a JPEG's start: sync-like, but no MPEG layer
      QByteArray("\xFF\xFF\xFF\xFF", 4),
      "RIFF\x24\0\0\0AVI LIST",
      "ID3",  // too short for a tag
      "MTh",
  };
  for (const QByteArray& head : others) EXPECT_FALSE(IsSoundContent(head)) << head.toHex().toStdString();
}

// Item 1: what may go into the album in each role, judged without regard to names; files in the
// system's folders and anything but a regular file are refused unread; a path that names no file
// passes (nothing is read or sent).
TEST(webgen_AlbumCheck, OnlyPicturesAndSoundsPass) {
  const QString folder = NewFolder();
  SavePicture(folder + "photo.jpg");
  SavePicture(folder + "photo.png", "PNG");
  WriteFile(folder + "logo.jpg", kGif);  // a GIF named ".jpg" is a GIF
  WriteFile(folder + "tune.txt", kMidi);  // a MIDI named ".txt" is a sound
  WriteFile(folder + "id_rsa", kPrivateKey);
  WriteFile(folder + "empty.mid", "");
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe.mid").constData(), 0644), 0);
  QDir(folder).mkdir("folder.jpg");
  ASSERT_TRUE(QFile::link("/proc/self/environ", folder + "environ.mid"));

  using R = SourceRole;
  const struct {
    QString path;
    SourceRole role;
    QString refusal;  // empty: it passes
  } cases[] = {
      {folder + "photo.jpg", R::Picture, ""},
      {folder + "photo.jpg", R::Background, ""},
      {folder + "logo.jpg", R::Picture, ""},
      {folder + "photo.png", R::Picture, folder + "photo.png is not a JPEG or GIF picture"},
      {folder + "photo.png", R::Background, ""},
      {folder + "tune.txt", R::Sound, ""},
      {folder + "tune.txt", R::Picture, folder + "tune.txt is not a JPEG or GIF picture"},
      {folder + "id_rsa", R::Sound, folder + "id_rsa is not a sound file"},
      {folder + "id_rsa", R::Background, folder + "id_rsa is not a picture (JPEG, GIF, PNG or WebP)"},
      {folder + "photo.jpg", R::Sound, folder + "photo.jpg is not a sound file"},
      {folder + "empty.mid", R::Sound, folder + "empty.mid is not a sound file"},
      {folder + "pipe.mid", R::Sound, "the sound " + folder + "pipe.mid is not a regular file"},
      {folder + "folder.jpg", R::Picture, "the picture " + folder + "folder.jpg is not a regular file"},
      {"/proc/self/environ", R::Sound,
       "the sound /proc/self/environ is a system file (under /proc, /sys or /dev), never read"},
      {folder + "environ.mid", R::Sound,
       "the sound " + folder + "environ.mid is a system file (under /proc, /sys or /dev), never read"},
      {"/dev/zero", R::Background,
       "the background /dev/zero is a system file (under /proc, /sys or /dev), never read"},
      {"/sys/kernel/notes", R::Picture,
       "the picture /sys/kernel/notes is a system file (under /proc, /sys or /dev), never read"},
      {folder + "gone.jpg", R::Picture, ""},
      {folder + "gone/x.mid", R::Sound, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(SourceRefusal(c.path, c.role).value_or(QString()), c.refusal);
  }
}

// Item 1, in the window's generation: the file that fails is named in the generation's failure
// message, and nothing is written, neither pages nor copies.
TEST(webgen_AlbumCheck, GenerationRefusesBeforeWritingAnything) {
  const struct {
    const char* role;
    QString reason;
  } cases[] = {{"sound", " is not a sound file"},
               {"background", " is not a picture (JPEG, GIF, PNG or WebP)"},
               {"picture", " is not a JPEG or GIF picture"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    Album album;
    const QString secret = album.pictures + "id_rsa";
    WriteFile(secret, kPrivateKey);
    SavePicture(album.pictures + "sky.jpg");
    album.input.attributes.display.backgroundText = album.pictures + "sky.jpg";
    album.input.attributes.display.backIsColor = false;
    album.input.attributes.soundPath = album.pictures + "tune.mid";
    WriteFile(album.input.attributes.soundPath, kMidi);
    if (QString(c.role) == "sound") album.input.attributes.soundPath = secret;
    if (QString(c.role) == "background") album.input.attributes.link.backgroundText = secret;
    if (QString(c.role) == "picture") album.input.paths[1] = secret;
    EXPECT_FALSE(album.Generate(PageStyle::FrameThumb));
    EXPECT_EQ(album.dialogs.messages(), QList<Message>{Refusal(321, secret + c.reason)});
    EXPECT_EQ(album.Written(), QStringList());
    EXPECT_TRUE(album.state.writtenFiles.empty());
  }
}

// Item 1: a copy is never wider in permission than its source, nor than the umask allows, also
// when it replaces a wider copy of an earlier generation.
TEST(webgen_AlbumCheck, CopiesAreNeverWiderThanTheirSources) {
  const Umask umask(022);
  Album album;
  album.input.attributes.soundPath = album.pictures + "tune.mid";
  WriteFile(album.input.attributes.soundPath, kMidi);
  ASSERT_EQ(::chmod(QFile::encodeName(album.input.attributes.soundPath).constData(), 0600), 0);
  SavePicture(album.pictures + "sky.jpg");
  ASSERT_EQ(::chmod(QFile::encodeName(album.pictures + "sky.jpg").constData(), 0644), 0);
  album.input.attributes.display.backgroundText = album.pictures + "sky.jpg";
  album.input.attributes.display.backIsColor = false;
  // An earlier copy of the same sound, left world-readable.
  WriteFile(album.out + "tune.mid", kMidi);
  ASSERT_EQ(::chmod(QFile::encodeName(album.out + "tune.mid").constData(), 0644), 0);
  ASSERT_TRUE(album.Generate());
  EXPECT_EQ(Mode(album.out + "tune.mid"), "600");
  EXPECT_EQ(Mode(album.out + "sky.jpg"), "644");
  EXPECT_EQ(Mode(album.out + "album.html"), "644");  // pages as before: the umask alone
  EXPECT_EQ(ReadBytes(album.out + "tune.mid"), kMidi);
}

// Item 3: a copy that would replace a different file of the output folder is asked about as the
// page is; No writes nothing at all, Yes replaces it. A copy whose place already holds the same
// bytes, or that is its own source, is no question.
TEST(webgen_AlbumCheck, CopiesAskBeforeReplacingTheUsersFiles) {
  Album album;
  const QString song = album.pictures + "song.mp3";
  WriteFile(song, QByteArray("ID3\x04\0\0\0\0\0\x10", 10) + "new song");
  album.input.attributes.soundPath = song;
  WriteFile(album.out + "song.mp3", "the user's own song");
  // The background lies in the output folder already: its copy is itself.
  SavePicture(album.out + "paper.jpg");
  album.input.attributes.link.backgroundText = album.out + "paper.jpg";
  album.input.attributes.link.backIsColor = false;
  const QString question = album.out + "song.mp3 already exists.\nDo you want to replace it?";

  album.dialogs.queueAnswer(Answer::No);
  EXPECT_FALSE(album.Generate(PageStyle::Frame));
  EXPECT_EQ(album.dialogs.messages(),
            (QList<Message>{{question, "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::YesNo}}));
  EXPECT_EQ(album.Written(), (QStringList{"paper.jpg", "song.mp3"}));
  EXPECT_EQ(ReadBytes(album.out + "song.mp3"), "the user's own song");
  EXPECT_EQ(CopiesInTheWay(album.input.attributes, album.out, true), QStringList{album.out + "song.mp3"});

  album.dialogs.clearRecords();
  album.dialogs.queueAnswer(Answer::Yes);
  ASSERT_TRUE(album.Generate(PageStyle::Frame));
  EXPECT_EQ(album.dialogs.messages().size(), 2);  // the question, then "Completed"
  EXPECT_EQ(ReadBytes(album.out + "song.mp3"), ReadBytes(song));

  // Now the copy holds what the generation writes: no question any more.
  EXPECT_EQ(CopiesInTheWay(album.input.attributes, album.out, true), QStringList());
  album.dialogs.clearRecords();
  album.dialogs.queueAnswer(Answer::Yes);  // replace the page
  ASSERT_TRUE(album.Generate(PageStyle::Frame));
  EXPECT_EQ(album.dialogs.messages().size(), 2);  // the page's question, then "Completed"
  EXPECT_TRUE(album.dialogs.unexpected().isEmpty());
}

// Item 3: the generation keeps what it wrote, as it wrote it, for the delete after the upload:
// its pages, thumbnails and copies, not the background that is its own copy.
TEST(webgen_AlbumCheck, TheGenerationKnowsWhatItWrote) {
  Album album;
  album.input.attributes.soundPath = album.pictures + "tune.mid";
  WriteFile(album.input.attributes.soundPath, kMidi);
  SavePicture(album.out + "paper.jpg");
  album.input.attributes.link.backgroundText = album.out + "paper.jpg";
  album.input.attributes.link.backIsColor = false;
  ASSERT_TRUE(album.Generate(PageStyle::LinkThumb));
  QStringList marked;
  for (const albryn::FileMark& mark : album.state.writtenFiles) {
    EXPECT_TRUE(albryn::StillMarked(mark));
    marked << FileNameOf(mark.path);
  }
  std::sort(marked.begin(), marked.end());
  EXPECT_EQ(marked, (QStringList{"album.html", "albumLink.html", "albumMain.html", "thumbbeach.jpg", "tune.mid"}));
  const QStringList written = album.Written();
  EXPECT_EQ(QSet<QString>(marked.begin(), marked.end()) + QSet<QString>{"paper.jpg"},
            QSet<QString>(written.begin(), written.end()));
  // The list made before the generation names the same files.
  QStringList listed;
  for (const QString& file : GeneratedFiles(PageStyle::LinkThumb, album.input, album.out + "album.html"))
    listed << FileNameOf(file);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, marked);

  // A file put in place of one of them since is the user's, not the generation's.
  WriteFile(album.out + "albumMain.html.new", "mine");
  ASSERT_TRUE(QFile::remove(album.out + "albumMain.html"));
  ASSERT_TRUE(QFile::rename(album.out + "albumMain.html.new", album.out + "albumMain.html"));
  for (const albryn::FileMark& mark : album.state.writtenFiles)
    EXPECT_EQ(albryn::StillMarked(mark), FileNameOf(mark.path) != "albumMain.html");
}

// Item 4: two files of the album never share one name on the site, compared as spelled and
// regardless of case; both sources are named. One source under one name is one file.
TEST(webgen_AlbumCheck, NoTwoFilesShareANameOnTheSite) {
  const QString a = NewFolder(), b = NewFolder();
  for (const QString& path : {a + "IMG_0001.jpg", b + "IMG_0001.jpg", a + "a b.jpg", a + "a_b.jpg", b + "img_0001.JPG",
                              a + "thumbhill.jpg", a + "hill.jpg", b + "hill.jpg", a + "albumMain.html"})
    SavePicture(path);
  WriteFile(a + "hill.mid", kMidi);
  const auto input = [](QStringList paths, bool autoSpace, const QString& background = {},
                        const QString& sound = {}) {
    AlbumInput in;
    in.attributes = InitialPageAttributes();
    in.paths = paths;
    for (qsizetype i = 0; i < paths.size(); ++i) in.displayNames << QString::number(i);
    in.attributes.display.backgroundText = background.isEmpty() ? "0080FF" : background;
    in.attributes.display.backIsColor = background.isEmpty();
    in.attributes.soundPath = sound;
    in.options = {true, false, autoSpace};
    return in;
  };
  const QString page = NewFolder() + "album.html";
  const struct {
    const char* name;
    PageStyle style;
    AlbumInput input;
    QString clash;  // empty: allowed
  } cases[] = {
      {"two folders", PageStyle::Frame, input({a + "IMG_0001.jpg", b + "IMG_0001.jpg"}, true),
       "the picture " + a + "IMG_0001.jpg and the picture " + b +
           "IMG_0001.jpg would both be IMG_0001.jpg on the site"},
      {"space replacement", PageStyle::Frame, input({a + "a b.jpg", a + "a_b.jpg"}, true),
       "the picture " + a + "a b.jpg and the picture " + a + "a_b.jpg would both be a_b.jpg on the site"},
      {"no space replacement", PageStyle::Frame, input({a + "a b.jpg", a + "a_b.jpg"}, false), ""},
      {"case", PageStyle::Frame, input({a + "IMG_0001.jpg", b + "img_0001.JPG"}, true),
       "the picture " + a + "IMG_0001.jpg and the picture " + b + "img_0001.JPG would be IMG_0001.jpg and "
       "img_0001.JPG on the site: one file on a server that ignores case"},
      {"background named like a picture", PageStyle::Frame, input({a + "hill.jpg"}, true, b + "hill.jpg"),
       "the background " + b + "hill.jpg and the picture " + a + "hill.jpg would both be hill.jpg on the site"},
      {"picture as its own background", PageStyle::Frame, input({a + "hill.jpg"}, true, a + "hill.jpg"), ""},
      {"picture listed twice", PageStyle::Thumb, input({a + "hill.jpg", a + "hill.jpg"}, true), ""},
      {"thumbnail named like a picture", PageStyle::Thumb, input({a + "thumbhill.jpg", b + "hill.jpg"}, true),
       "the picture " + a + "thumbhill.jpg and the thumbnail of " + b +
           "hill.jpg would both be thumbhill.jpg on the site"},
      {"no thumbnails in a scroll page", PageStyle::UDScroll, input({a + "thumbhill.jpg", b + "hill.jpg"}, true), ""},
      {"a picture named like a page", PageStyle::Frame, input({a + "albumMain.html"}, true),
       "the picture " + a + "albumMain.html and the page " + FolderOf(page) + "albumMain.html would both be "
       "albumMain.html on the site"},
      {"the sound named like the background", PageStyle::Frame,
       input({a + "hill.jpg"}, true, a + "hill.jpg", a + "HILL.JPG"),
       "the background " + a + "hill.jpg and the sound " + a + "HILL.JPG would be hill.jpg and HILL.JPG on the site: "
       "one file on a server that ignores case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<albryn::WriteFailure> clash = SharedSiteName(c.style, c.input, page);
    EXPECT_EQ(clash.value_or(albryn::WriteFailure{}).description, c.clash);
    if (clash) {
      EXPECT_EQ(clash->number, kSharedNameNumber);
    }
  }
}

// Item 4, in the window's generation: refused with both sources named, nothing written.
TEST(webgen_AlbumCheck, GenerationRefusesSharedNames) {
  Album album;
  const QString other = NewFolder();
  SavePicture(other + "Beach.JPG");
  album.input.paths << other + "Beach.JPG";
  album.input.displayNames << "Beach again";
  EXPECT_FALSE(album.Generate());
  EXPECT_EQ(album.dialogs.messages(),
            QList<Message>{Refusal(58, "the picture " + album.pictures + "beach.jpg and the picture " + other +
                                           "Beach.JPG would be beach.jpg and Beach.JPG on the site: one file on a "
                                           "server that ignores case")});
  EXPECT_EQ(album.Written(), QStringList());
}

// Item 8c: the check before a build (GeneratedFiles, FilesInTheWay and the name check) takes a
// time that grows with the number of pictures, not with its square: eight times the pictures
// take about eight times as long (the square would take 64 times; 60 000 pictures took 10 s).
TEST(webgen_AlbumCheck, TheCheckBeforeABuildGrowsLinearly) {
  const auto album = [](int count) {
    AlbumInput input;
    input.attributes = InitialPageAttributes();
    input.options = {true, false, true};
    for (int i = 0; i < count; ++i) {
      input.paths << QStringLiteral("/nowhere/folder %1/picture %2.jpg").arg(i % 7).arg(i);
      input.displayNames << QString::number(i);
    }
    return input;
  };
  const QString page = "/nowhere/out/album.html";
  // The processor time of this thread (which other processes do not stretch), best of three runs.
  const auto seconds = [](const std::function<void()>& check) {
    const auto now = [] {
      timespec t {};
      ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      const double start = now();
      check();
      best = std::min(best, now() - start);
    }
    return best;
  };
  const AlbumInput small = album(5000), large = album(40000);
  const auto lists = [&](const AlbumInput& input) {
    return [&] {
      EXPECT_EQ(GeneratedFiles(PageStyle::Thumb, input, page).size(), input.paths.size() + 1);
      EXPECT_TRUE(FilesInTheWay(PageStyle::Thumb, input, page).isEmpty());
    };
  };
  const auto names = [&](const AlbumInput& input) {
    return [&] { EXPECT_FALSE(SharedSiteName(PageStyle::Thumb, input, page).has_value()); };
  };
  const double listsSmall = seconds(lists(small)), listsLarge = seconds(lists(large));
  const double namesSmall = seconds(names(small)), namesLarge = seconds(names(large));
  EXPECT_LT(listsLarge / listsSmall, 16.0) << listsSmall << " s for 5 000 pictures, " << listsLarge << " s for 40 000";
  EXPECT_LT(namesLarge / namesSmall, 16.0) << namesSmall << " s for 5 000 pictures, " << namesLarge << " s for 40 000";
  EXPECT_LT(listsLarge + namesLarge, 5.0);
}
