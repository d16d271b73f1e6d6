// Copying a whole file over another: a source that cannot be read whole is refused before the
// destination is touched, and the failure names the source.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "file_copy.h"
#include "open_regular_file.h"
#include "files_test_support.h"

namespace {

using namespace albryn::files_testing;
using albryn::CopyFailure;
using albryn::CopyFileOver;

// A pipe named like a picture would block a plain open for reading until some writer came.
TEST(files_CopyFileOver, UnreadableSourcesLeaveTheDestination) {
  const QString folder = NewFolder();
  Write(folder + "kept.jpg", "kept");
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe.jpg").constData(), 0644), 0);
  QDir(folder).mkdir("sub.jpg");
  const struct {
    QString source;
    int number;
    int systemError;
    QString reason;
  } cases[] = {
      {folder + "pipe.jpg", 75, EINVAL, "Path/File access error: " + folder + "pipe.jpg (not a regular file)"},
      {folder + "sub.jpg", 75, EINVAL, "Path/File access error: " + folder + "sub.jpg (not a regular file)"},
      {folder + "gone.jpg", 76, ENOENT, "Path not found: " + folder + "gone.jpg ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    const std::optional<CopyFailure> failure = CopyFileOver(c.source, folder + "kept.jpg");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->failure.number, c.number);
    EXPECT_EQ(failure->systemError, c.systemError);
    EXPECT_TRUE(failure->failure.description.startsWith(c.reason)) << failure->failure.description.toStdString();
  }
  EXPECT_EQ(Read(folder + "kept.jpg"), "kept");
  EXPECT_EQ(Entries(folder), (QStringList{"kept.jpg", "pipe.jpg", "sub.jpg"}));
}

QString Mode(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
  return QString::number(info.st_mode & 07777, 8);
}

void SetMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// A copy made under the album's rules is never wider than its source nor than the umask allows,
// also over a wider file; a plain copy keeps the rules it always had.
TEST(files_CopyFileOver, AlbumCopiesAreNeverWiderThanTheirSources) {
  const QString folder = NewFolder();
  Write(folder + "private", "secret");
  SetMode(folder + "private", 0600);
  Write(folder + "public", "shared");
  SetMode(folder + "public", 0644);
  Write(folder + "script", "#!/bin/sh");
  SetMode(folder + "script", 0755);
  Write(folder + "old copy", "older");
  SetMode(folder + "old copy", 0644);
  const albryn::CopyRules album{.noWiderThanSource = true, .refuseSystemFiles = true};
  const mode_t before = ::umask(022);
  EXPECT_FALSE(CopyFileOver(folder + "private", folder + "copy of private", album));
  EXPECT_EQ(Mode(folder + "copy of private"), "600");
  EXPECT_EQ(Read(folder + "copy of private"), "secret");
  EXPECT_FALSE(CopyFileOver(folder + "public", folder + "copy of public", album));
  EXPECT_EQ(Mode(folder + "copy of public"), "644");
  EXPECT_FALSE(CopyFileOver(folder + "script", folder + "copy of script", album));
  EXPECT_EQ(Mode(folder + "copy of script"), "644");
  EXPECT_FALSE(CopyFileOver(folder + "private", folder + "old copy", album));
  EXPECT_EQ(Mode(folder + "old copy"), "600");
  EXPECT_FALSE(CopyFileOver(folder + "private", folder + "plain copy"));  // no rules: the umask alone
  EXPECT_EQ(Mode(folder + "plain copy"), "644");
  ::umask(077);
  EXPECT_FALSE(CopyFileOver(folder + "public", folder + "under 077", album));
  EXPECT_EQ(Mode(folder + "under 077"), "600");
  ::umask(before);
}

// A file of the system's folders is never read by an album copy, also through a link.
TEST(files_CopyFileOver, SystemFilesAreNeverCopiedIntoAnAlbum) {
  const QString folder = NewFolder();
  Write(folder + "kept.mid", "kept");
  ASSERT_TRUE(QFile::link("/proc/self/environ", folder + "environ.mid"));
  for (const QString& source : {QString("/proc/self/environ"), folder + "environ.mid"}) {
    SCOPED_TRACE(source.toStdString());
    const std::optional<CopyFailure> failure = CopyFileOver(source, folder + "kept.mid", {.refuseSystemFiles = true});
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->failure.description, "Path/File access error: " + source + " (a system file, never read)");
  }
  EXPECT_EQ(Read(folder + "kept.mid"), "kept");
}

TEST(files_InSystemFolder, TheSystemsFoldersWhateverTheSpelling) {
  const QString folder = NewFolder();
  Write(folder + "mine", "x");
  ASSERT_TRUE(QFile::link("/proc/self", folder + "self"));
  ASSERT_TRUE(QFile::link(folder + "mine", folder + "link to mine"));
  const struct {
    QString path;
    bool system;
  } cases[] = {
      {"/proc/self/environ", true}, {"/proc", true},           {"/sys/kernel/notes", true},
      {"/dev/null", true},          {"/dev/../dev/zero", true}, {folder + "self/environ", true},
      {folder + "self", true},      {folder + "mine", false},   {folder + "link to mine", false},
      {"/proc/../tmp", false},      {"/process/x", false},      {"/devices", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(albryn::InSystemFolder(c.path), c.system);
  }
}

}  // namespace
