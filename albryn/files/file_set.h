#pragma once
// A set of files known by what they are, not by how their paths are spelled: a path through a
// symbolic link, a hard link or another spelling of the same path names the same file. Used to
// keep generated files from replacing or removing the user's own.
#include <QSet>
#include <QString>
#include <optional>
#include <set>
#include <sys/types.h>
#include <utility>

namespace albryn {

class FileSet {
 public:
  // A path that names no file now is remembered by its cleaned absolute spelling.
  void add(const QString& path);
  // Whether path names one of the files added: the same device and inode after following
  // symbolic links, or, for a path that names no file, the same cleaned absolute spelling.
  bool contains(const QString& path) const;

 private:
  std::set<std::pair<dev_t, ino_t>> files_;
  QSet<QString> missing_;
};

// Whether the two paths name the same existing file.
bool SameFile(const QString& a, const QString& b);

// Whether the two paths name regular files with the same bytes (also when they are one file).
// Only regular files are read; anything else, or a file that cannot be read, differs.
bool SameContent(const QString& a, const QString& b);

// A file as it was when it was marked: its path, and the device and inode that path named then
// (symbolic links followed). A file replaced since (by the user, or by any other program) is no
// longer the marked one, even under the same name.
struct FileMark {
  QString path;
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileMark&) const = default;
};

// The mark of the file path names now; nothing when it names none.
std::optional<FileMark> MarkFile(const QString& path);
// Whether mark.path still names the very file it named when marked.
bool StillMarked(const FileMark& mark);

}  // namespace albryn
