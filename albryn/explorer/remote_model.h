#pragma once
// The explorer's directory model: one CKestrel made by class identity, read and written
// through its published interface. Failing calls throw automation::AutomationError.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "automation/unknown.h"
#include "interfaces/kestrel.h"

namespace albryn::explorer {

class StringLibrary;

// One entry of a folder read from the server's attributes rather than from listing text.
struct FolderEntry {
  QString name;
  qint64 size = 0;
  qint64 modified = 0;  // seconds since 1970, 0 when unknown
  bool folder = false;
  bool link = false;
};

// The model's generic host type with its separators.
struct HostRules {
  int type = kestrel::BadHType;
  QString dirSep, fileSep;
};

// One entry of the current folder as the list shows it.
struct ListingRow {
  QString key;      // the model file's Key
  QString name;     // the file part of the key
  QString iconKey;  // one of kIconKeys
  qint64 size = 0;
  QString type;     // "Folder" or the extension
  QString date;     // sDate as stored
  bool folder = false;
};

// The image-list keys of the list's icons.
inline const QStringList kIconKeys = {"excel", "help", "pad", "unknown", "wav", "word",
                                      "zip", "html", "folder", "webfolder", "access"};

// The icon key of a file extension (compared in lower case, without a leading dot).
QString IconKeyForExt(const QString& extension);

// The entries of one folder of the model, in collection order, read when they are shown (a
// folder of 100 000 entries is not copied to be listed).
class FolderListing {
 public:
  FolderListing() = default;
  FolderListing(automation::ComPtr<kestrel::IFiles> files, HostRules host, const StringLibrary* strings);

  int size() const { return count_; }
  // Entry i (from 0). Throws automation::AutomationError when it cannot be read.
  ListingRow row(int i) const;

 private:
  automation::ComPtr<kestrel::IFiles> files_;
  HostRules host_;
  const StringLibrary* strings_ = nullptr;
  int count_ = 0;
};

class RemoteModel {
 public:
  // Creates the CKestrel; throws the activation error when it is not registered.
  RemoteModel();

  kestrel::IKestrel* object() const { return model_.get(); }

  QString currentPath() const;
  // Records the old current path as the previous one, as the model does.
  void setCurrentPath(const QString& path);
  QString prevPath() const;
  void setPrevPath(const QString& path);
  QString remoteHost() const;
  void setRemoteHost(const QString& host);
  void setHostType(int code);
  bool storeDirs() const;
  void setStoreDirs(bool on);

  HostRules hostRules() const;
  bool isRoot(const QString& path) const;

  // Replaces the server's command list; words already present are skipped.
  void setCommands(const QStringList& words);
  bool helpSupported(const QString& word) const;
  int commandCount() const;

  // Whether a folder with exactly this remote path is held.
  bool holdsFolder(const QString& path) const;
  // The attribute flags of the current folder's file with this key; none when it is missing.
  std::optional<int> attributesOf(const QString& key) const;
  // Replaces the current folder's entries with these (kept alone unless StoreDirs is on), added
  // through the model's own members: names, 64-bit sizes, local dates, folder and link flags.
  void setFolderEntries(const std::vector<FolderEntry>& entries);
  // The entries of the current folder (RemoteHost + "ú" + CurrentPath); none when the model
  // does not hold it (nothing listed yet, or a parse that was stopped).
  FolderListing currentListing(const StringLibrary& strings) const;

 private:
  automation::ComPtr<kestrel::IKestrel> model_;
};

}  // namespace albryn::explorer
