// Knowing a file by what it is: links and other spellings of a path name the same file, a missing
// file is known by its spelling, and another file with the same bytes is another file.
#include <gtest/gtest.h>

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

}  // namespace
