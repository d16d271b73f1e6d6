// The safe whole-file writer: a complete replacement keeps what the old file had (permissions,
// a symbolic link naming it), and every failure leaves the old file byte for byte and no
// temporary file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files_test_support.h"
#include "safe_file_writer.h"

namespace {

using namespace albryn::files_testing;
using albryn::SafeFileWriter;
using albryn::WriteFailure;
using albryn::WriteWholeFile;

mode_t ModeOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

TEST(files_SafeFileWriter, ReplacesThroughLinksKeepingPermissions) {
  const QString folder = NewFolder();
  Write(folder + "page.html", "old");
  ::chmod(QFile::encodeName(folder + "page.html").constData(), 0640);
  ASSERT_TRUE(QFile::link(folder + "page.html", folder + "link.html"));

  EXPECT_EQ(WriteWholeFile(folder + "link.html", "new page"), std::nullopt);
  EXPECT_EQ(Read(folder + "page.html"), "new page");
  EXPECT_TRUE(QFileInfo(folder + "link.html").isSymLink());
  EXPECT_EQ(ModeOf(folder + "page.html"), 0640u);

  // A new file, written in several pieces, gets the usual permissions under the umask.
  const mode_t mask = ::umask(022);
  SafeFileWriter writer(folder + "fresh.txt");
  EXPECT_TRUE(writer.open() && writer.write("one ") && writer.write("two") && writer.commit());
  ::umask(mask);
  EXPECT_EQ(Read(folder + "fresh.txt"), "one two");
  EXPECT_EQ(ModeOf(folder + "fresh.txt"), 0644u);
  EXPECT_EQ(Entries(folder), (QStringList{"fresh.txt", "link.html", "page.html"}));
}

TEST(files_SafeFileWriter, RefusalsLeaveEverythingAsItWas) {
  const QString folder = NewFolder();
  Write(folder + "locked.alb", "kept");
  ::chmod(QFile::encodeName(folder + "locked.alb").constData(), 0444);
  QDir(folder).mkdir("sub.html");
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe.html").constData(), 0644), 0);
  const struct {
    QString path;
    int number;
    QString reason;
  } cases[] = {
      {folder + "missing/page.html", 76, "Path not found: " + folder + "missing/page.html"},
      // Read-only by its mode bits: refused even for the superuser.
      {folder + "locked.alb", 75, "Path/File access error: " + folder + "locked.alb"},
      {folder + "sub.html", 75, "Path/File access error: " + folder + "sub.html (not a regular file)"},
      {folder + "pipe.html", 75, "Path/File access error: " + folder + "pipe.html (not a regular file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const std::optional<WriteFailure> failure = WriteWholeFile(c.path, "new");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, c.number);
    EXPECT_TRUE(failure->description.startsWith(c.reason)) << failure->description.toStdString();
  }
  EXPECT_EQ(Read(folder + "locked.alb"), "kept");
  EXPECT_EQ(Entries(folder), (QStringList{"locked.alb", "pipe.html", "sub.html"}));
}

// A write the system refuses half way (here the file size limit, as a full disk would) keeps the
// old file whole; the failure names the file and the reason.
TEST(files_SafeFileWriter, FailedWriteKeepsTheOldFile) {
  const QString folder = NewFolder();
  const QByteArray old(3000, 'o');
  Write(folder + "album.html", old);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::optional<WriteFailure> failure = WriteWholeFile(folder + "album.html", QByteArray(10000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);

  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number, 75);
  EXPECT_TRUE(failure->description.startsWith("Path/File access error: " + folder + "album.html ("))
      << failure->description.toStdString();
  EXPECT_EQ(Read(folder + "album.html"), old);
  EXPECT_EQ(Entries(folder), QStringList{"album.html"});

  // Writing after a failure, or committing it, keeps failing with the first reason.
  SafeFileWriter writer(folder + "missing/x");
  EXPECT_FALSE(writer.open());
  EXPECT_FALSE(writer.write("x"));
  EXPECT_FALSE(writer.commit());
  EXPECT_EQ(writer.failure()->number, 76);
}

}  // namespace
