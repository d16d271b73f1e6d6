#pragma once
// A set of files known by what they are, not by how their paths are spelled: a path through a
// symbolic link, a hard link or another spelling of the same path names the same file. Used to
// keep generated files from replacing or removing the user's own.
#include <QSet>
#include <QString>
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

}  // namespace albryn
