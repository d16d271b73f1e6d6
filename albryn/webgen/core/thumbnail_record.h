#pragma once
// What the last generations into an output folder made of each thumbnail (and of each of the
// gallery's copies, which are entries alike): the source it came from and the shape it was made
// in, and the file as it was written. A thumbnail is made again unless its entry matches on
// every count; anything in doubt (no record, an
// unreadable or older one, a line that does not parse, a thumbnail changed since) makes it again.
//
// The record lives in the per-user cache folder (owner-only), one file per output folder, named
// by a hash of the folder's canonical path. Not in the output folder: that folder is what gets
// published, and a record there would put the paths and file details of the user's pictures on
// the site; nor could a stranger who may write in the output folder plant a record there.
// Losing the cache only costs one full generation.
#include <QString>
#include <map>
#include <optional>
#include <sys/types.h>

namespace albryn::webgen {

// A file's identity and state: device, inode, size and the modification and change times in
// nanoseconds. Replacing the file (a new inode), rewriting it (size, times) or even restoring
// its modification time afterwards (the change time cannot be set back) gives another stamp.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file that path names (symbolic links followed); nothing otherwise.
std::optional<FileStamp> StampOf(const QString& path);

// How one thumbnail (or gallery copy) was made.
struct ThumbnailEntry {
  QString source;     // the picture's path
  FileStamp sourceStamp;
  FileStamp outputStamp;
  qint32 width = 0;   // the size it was made at
  qint32 height = 0;
  QString shape;      // what else shapes the output: how it is made, fitted and its quality
  bool operator==(const ThumbnailEntry&) const = default;
};

class ThumbnailRecord {
 public:
  // The record of outputFolder (ends in '/'), empty when there is none or it cannot be trusted.
  static ThumbnailRecord Load(const QString& outputFolder);

  // The entry of the thumbnail file named fileName in the output folder.
  const ThumbnailEntry* find(const QString& fileName) const;
  // The entry of fileName when it says the file was made from source as that file is now
  // (whatever became of fileName since); null otherwise.
  const ThumbnailEntry* madeFrom(const QString& fileName, const QString& source) const;
  // The entry of fileName when it says the file was made from source as that file is now, in
  // this shape, and fileName is still the file written then; null otherwise.
  const ThumbnailEntry* stillRight(const QString& fileName, const QString& source, const QString& shape) const;
  void put(const QString& fileName, const ThumbnailEntry& entry);
  void remove(const QString& fileName);

  // Writes the record, keeping only entries whose thumbnail is still the file it was; whether it
  // was written. A record that cannot be written only means the next run makes everything again.
  bool save() const;

  // The record's file (for tests and the manual).
  QString path() const { return path_; }

 private:
  QString folder_;
  QString path_;
  std::map<QString, ThumbnailEntry> entries_;
};

}  // namespace albryn::webgen
