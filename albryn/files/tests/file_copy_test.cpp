// Copying a whole file over another: a source that cannot be read whole is refused before the
// destination is touched, and the failure names the source.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "file_copy.h"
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

}  // namespace
