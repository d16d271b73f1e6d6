// Knowing a file by what it is: links and other spellings of a path name the same file, a missing
// file is known by its spelling, and another file with the same bytes is another file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "file_set.h"
#include "files_test_support.h"

namespace {

using namespace albryn::files_testing;
using albryn::FileSet;
using albryn::SameFile;

TEST(files_FileSet, LinksAndSpellingsNameTheSameFile) {
  const QString folder = NewFolder();
  Write(folder + "picture.jpg", "bytes");
  Write(folder + "twin.jpg", "bytes");
  ASSERT_TRUE(QFile::link(folder + "picture.jpg", folder + "link.jpg"));
  ASSERT_TRUE(QFile::link(folder, folder + "folder link"));
  ASSERT_EQ(::link(QFile::encodeName(folder + "picture.jpg").constData(),
                   QFile::encodeName(folder + "hard.jpg").constData()),
            0);
  QDir(folder).mkdir("sub");
  FileSet set;
  set.add(folder + "picture.jpg");
  set.add(folder + "gone.jpg");
  const struct {
    QString path;
    bool inSet;
  } cases[] = {
      {folder + "picture.jpg", true},
      {folder + "link.jpg", true},
      {folder + "folder link/picture.jpg", true},
      {folder + "hard.jpg", true},
      {folder + "sub/../picture.jpg", true},
      {folder + "twin.jpg", false},             // the same bytes, another file
      {folder + "sub/../gone.jpg", true},       // missing: known by its spelling
      {folder + "folder link/gone.jpg", false},  // ... which a link changes
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(set.contains(c.path), c.inSet);
    EXPECT_EQ(SameFile(folder + "picture.jpg", c.path), c.inSet && !c.path.contains("gone"));
  }
  EXPECT_FALSE(SameFile(folder + "gone.jpg", folder + "gone.jpg"));  // no file, nothing the same
}

// The same bytes, whether in one file or in two; a pipe or a folder is never read.
TEST(files_FileSet, SameContentComparesTheBytes) {
  const QString folder = NewFolder();
  Write(folder + "a", QByteArray(200000, 'x') + "end");
  Write(folder + "b", QByteArray(200000, 'x') + "end");
  Write(folder + "c", QByteArray(200000, 'x') + "END");
  Write(folder + "short", "x");
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe").constData(), 0644), 0);
  QDir(folder).mkdir("sub");
  EXPECT_TRUE(albryn::SameContent(folder + "a", folder + "b"));
  EXPECT_TRUE(albryn::SameContent(folder + "a", folder + "a"));
  EXPECT_FALSE(albryn::SameContent(folder + "a", folder + "c"));
  EXPECT_FALSE(albryn::SameContent(folder + "a", folder + "short"));
  EXPECT_FALSE(albryn::SameContent(folder + "a", folder + "gone"));
  EXPECT_FALSE(albryn::SameContent(folder + "pipe", folder + "pipe"));
  EXPECT_FALSE(albryn::SameContent(folder + "sub", folder + "sub"));
}

// A mark knows its file until another takes its name, even with the same bytes.
TEST(files_FileSet, AMarkKnowsItsFileNotItsName) {
  const QString folder = NewFolder();
  Write(folder + "page.html", "generated");
  const std::optional<albryn::FileMark> mark = albryn::MarkFile(folder + "page.html");
  ASSERT_TRUE(mark.has_value());
  EXPECT_EQ(mark->path, folder + "page.html");
  EXPECT_TRUE(albryn::StillMarked(*mark));
  Write(folder + "page.html", "rewritten in place");  // the same file, changed
  EXPECT_TRUE(albryn::StillMarked(*mark));
  Write(folder + "other.html", "generated");
  ASSERT_TRUE(QFile::remove(folder + "page.html"));
  EXPECT_FALSE(albryn::StillMarked(*mark));
  ASSERT_TRUE(QFile::rename(folder + "other.html", folder + "page.html"));
  EXPECT_FALSE(albryn::StillMarked(*mark));
  EXPECT_FALSE(albryn::MarkFile(folder + "gone.html").has_value());
}

}  // namespace
