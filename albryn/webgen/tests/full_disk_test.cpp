// A full disk: saving the project, generating pages over earlier ones, copying a background and
// saving a setting all fail with a message that names the file, and every old file stays byte
// for byte. The disk is a 1 MB tmpfs, mounted (as root) in a private mount namespace so that
// nothing outside this test sees it: the test runs itself again under unshare(1).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "generation.h"
#include "golden.h"
#include "project_commands.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "settings_store.h"

using namespace albryn::webgen;
using albryn::SettingsStore;
using albryn::ui::Answer;
using albryn::ui::Message;
using albryn::ui::MessageButtons;
using albryn::ui::MessageIcon;
using albryn::ui::ScriptedDialogServices;
using albryn::webgen::testing::NewFolder;
using albryn::webgen::testing::ReadBytes;
using albryn::webgen::testing::WriteFile;

namespace albryn::ui {
// Failures print the message text.
void PrintTo(const Message& m, std::ostream* os) { *os << m.text.toStdString(); }
}  // namespace albryn::ui

namespace {

constexpr char kInsideMarker[] = "ALBRYN_FULL_DISK_INSIDE";

Message Warning(const QString& text) {
  return {text, "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok};
}

QString DiskFull(const QString& path) {
  return "61\r\nDisk full: " + path + " (No space left on device)";
}

// A 1 MB tmpfs on a fresh folder, unmounted again when the test ends.
class SmallDisk {
 public:
  SmallDisk() : folder_(NewFolder()) {
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                       MS_NOSUID | MS_NODEV, "size=1m") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const QString& folder() const { return folder_; }

  // Writes a file until the disk refuses more.
  void fill() const {
    const int fd = ::open(QFile::encodeName(folder_ + "filler").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray chunk(4096, 'f');
    while (::write(fd, chunk.constData(), chunk.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }

 private:
  QString folder_;
  bool mounted_ = false;
};

AlbumInput Album(const QString& pictures, const QString& title) {
  AlbumInput input;
  input.attributes = InitialPageAttributes();
  input.attributes.title = title;
  for (const char* name : {"beach.jpg", "hotel.jpg"}) {
    WriteFile(pictures + name, QByteArray("\xFF\xD8\xFF\xE0") + name);  // a JPEG's start
    input.paths << pictures + name;
    input.displayNames << name;
  }
  input.options = {false, false, true};  // no thumbnails: the pages are what is tested
  return input;
}

bool Generate(const AlbumInput& input, const QString& page, ScriptedDialogServices& dialogs) {
  GenerationState state;
  QString genhtml;
  dialogs.queueFile(page);
  dialogs.queueAnswer(Answer::Yes);  // replace the earlier album
  return GenerateAlbum(PageStyle::Frame, input, state, genhtml, {dialogs, {}, {}});
}

std::map<QString, QByteArray> Contents(const QString& folder) {
  std::map<QString, QByteArray> contents;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name != "filler") contents[name] = ReadBytes(folder + name);
  return contents;
}

void RunTheFullDiskChecks() {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  const QString m = disk.folder();
  const QString pictures = NewFolder();

  // What an earlier session left on the disk.
  ScriptedDialogServices earlier;
  ProjectData project;
  project.attributes = InitialPageAttributes();
  project.paths = {pictures + "beach.jpg"};
  project.displayNames = {"Beach"};
  ASSERT_EQ(WriteProjectFile(m + "album.alb", project), std::nullopt);
  ASSERT_TRUE(Generate(Album(pictures, "Last year"), m + "album.html", earlier));
  WriteFile(m + "sky.jpg", "the old sky");
  SettingsStore settings(m + "Albryn/Albryn.conf");
  ASSERT_TRUE(settings.write("ftp", "FtpUrl1", "ftp.example.org"));
  const auto before = Contents(m);
  const QByteArray settingsBefore = ReadBytes(settings.fileName());
  ASSERT_EQ(before.size(), 5u);  // project, three pages, background

  disk.fill();
  ScriptedDialogServices dialogs;
  settings.reportFailuresTo(dialogs);

  project.displayNames = {"Beach in the sun"};
  dialogs.queueFile(m + "album.alb");
  dialogs.queueAnswer(Answer::Yes);
  EXPECT_FALSE(SaveProject(project, dialogs, {}));
  EXPECT_EQ(dialogs.messages().constLast(),
            Warning("Error Saving Albryn File!\r\n" + DiskFull(m + "album.alb")));

  EXPECT_FALSE(Generate(Album(pictures, "This year"), m + "album.html", dialogs));
  EXPECT_EQ(dialogs.messages().constLast(),
            Warning("Error Generating Albryn Web Page!\r\n" + DiskFull(m + "album.html")));

  AlbumInput withBackground = Album(pictures, "This year");
  WriteFile(pictures + "sky.jpg", "\xFF\xD8\xFF\xE0 the new sky");
  withBackground.attributes.display.backgroundText = pictures + "sky.jpg";
  withBackground.attributes.display.backIsColor = false;
  dialogs.queueAnswer(Answer::Yes);  // replace the old sky by the new one
  EXPECT_FALSE(Generate(withBackground, m + "album.html", dialogs));
  EXPECT_EQ(dialogs.messages().constLast(),
            Warning("Error Generating Albryn Web Page!\r\n" + DiskFull(m + "sky.jpg")));

  EXPECT_FALSE(settings.write("ftp", "FtpUrl1", "ftp.example.net"));
  EXPECT_EQ(dialogs.messages().constLast(),
            Warning("Error Saving Settings!\r\n" + DiskFull(settings.fileName())));

  for (const Message& shown : dialogs.messages())
    EXPECT_FALSE(shown.text.contains("Completed")) << shown.text.toStdString();
  EXPECT_EQ(Contents(m), before);  // byte for byte, and no temporary file left
  EXPECT_EQ(ReadBytes(settings.fileName()), settingsBefore);
}

}  // namespace

TEST(webgen_FullDisk, FailedWritesKeepTheOldFilesAndSaySo) {
  if (qEnvironmentVariableIsSet(kInsideMarker)) return RunTheFullDiskChecks();
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const QString unshare = QStandardPaths::findExecutable("unshare");
  if (unshare.isEmpty()) GTEST_SKIP() << "unshare(1) is not installed";

  QProcess inside;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kInsideMarker, "1");
  inside.setProcessEnvironment(environment);
  inside.setProcessChannelMode(QProcess::MergedChannels);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  inside.start(unshare, {"--mount", "--propagation", "private", QCoreApplication::applicationFilePath(),
                         QString("--gtest_filter=") + test->test_suite_name() + "." + test->name()});
  ASSERT_TRUE(inside.waitForFinished(120000)) << "the run inside the mount namespace did not end";
  const QString output = QString::fromLocal8Bit(inside.readAll());
  if (output.contains("unshare failed")) GTEST_SKIP() << "no private mount namespace: " << output.toStdString();
  if (output.contains("[  SKIPPED ]")) GTEST_SKIP() << output.toStdString();
  EXPECT_EQ(inside.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
