/*
 * Wraps the CKestrel directory model behind Qt types. Each accessor converts between QString and
 * WString and turns a failed HRESULT into an AutomationError through check(). The model keeps
 * folders keyed by host, kFolderKeySeparator and path, each with a file collection. currentFiles()
 * finds the collection for the current host and path, and attributesOf() and currentListing() read
 * it. setFolderEntries() builds such a collection from entries read elsewhere, and FolderListing
 * reads its rows one at a time by 0-based index.
 */
#include "remote_model.h"

#include <QDateTime>

#include "automation/activation.h"
#include "string_library.h"

namespace albryn::explorer {

using automation::ComPtr;
using automation::Variant;
using automation::WString;
using namespace kestrel;

namespace {

// Every model call goes through this, so any failed status surfaces as an exception that carries
// it.
void check(automation::HRESULT status) {
  if (automation::failed(status)) throw automation::AutomationError(status);
}

QString qt(const WString& s) { return QString::fromStdU16String(s.str()); }
WString wide(const QString& s) { return WString(s.toStdU16String()); }

template <class Get>
QString readText(Get get) {
  WString out;
  check(get(&out));
  return qt(out);
}

}  // namespace

// Case does not matter and one leading dot is dropped, so ".TXT" and "txt" both give pad. Any
// extension not listed gives unknown.
QString IconKeyForExt(const QString& extension) {
  QString ext = extension.toLower();
  if (ext.startsWith('.')) ext.remove(0, 1);
  if (ext == "txt") return "pad";
  if (ext == "htm" || ext == "html" || ext == "www") return "html";
  if (ext == "doc") return "word";
  if (ext == "xls") return "excel";
  if (ext == "mdb") return "access";
  if (ext == "zip" || ext == "tar" || ext == "lzh" || ext == "arc") return "zip";
  return "unknown";
}

RemoteModel::RemoteModel() : model_(automation::createObject<IKestrel>(CLSID_CKestrel.toString())) {}

QString RemoteModel::currentPath() const {
  return readText([&](WString* s) { return model_->get_CurrentPath(s); });
}
void RemoteModel::setCurrentPath(const QString& path) { check(model_->put_CurrentPath(wide(path))); }
QString RemoteModel::prevPath() const {
  return readText([&](WString* s) { return model_->get_PrevPath(s); });
}
void RemoteModel::setPrevPath(const QString& path) { check(model_->put_PrevPath(wide(path))); }
QString RemoteModel::remoteHost() const {
  return readText([&](WString* s) { return model_->get_RemoteHost(s); });
}
void RemoteModel::setRemoteHost(const QString& host) { check(model_->put_RemoteHost(wide(host))); }
void RemoteModel::setHostType(int code) { check(model_->put_HostType(code)); }

bool RemoteModel::storeDirs() const {
  // Any value other than VARIANT_FALSE counts as true.
  VariantBool on = automation::VARIANT_FALSE;
  check(model_->get_StoreDirs(&on));
  return on != automation::VARIANT_FALSE;
}
void RemoteModel::setStoreDirs(bool on) {
  check(model_->put_StoreDirs(on ? automation::VARIANT_TRUE : automation::VARIANT_FALSE));
}

HostRules RemoteModel::hostRules() const {
  // The model fills in both separators and the host type. They come back in the order type,
  // directory separator, file separator.
  WString dirSep(u""), fileSep(u"");
  std::int32_t type = 0;
  check(model_->GetGenHType(&dirSep, &fileSep, &type));
  return {type, qt(dirSep), qt(fileSep)};
}

bool RemoteModel::isRoot(const QString& path) const {
  VariantBool root = automation::VARIANT_FALSE;
  check(model_->IsRoot(wide(path), &root));
  return root != automation::VARIANT_FALSE;
}

void RemoteModel::setCommands(const QStringList& words) {
  ComPtr<ICMDS> commands;
  check(model_->get_colCmds(commands.put()));
  // The command list is replaced, not merged: it is cleared before the new words go in.
  check(commands->Clear());
  for (const QString& word : words) {
    ComPtr<ICMD> added;
    commands->Add(wide(word), wide(word), added.put());  // a word already present is skipped
  }
}

bool RemoteModel::helpSupported(const QString& word) const {
  ComPtr<ICMDS> commands;
  check(model_->get_colCmds(commands.put()));
  VariantBool found = automation::VARIANT_FALSE;
  check(commands->HELPSupported(wide(word), &found));
  return found != automation::VARIANT_FALSE;
}

int RemoteModel::commandCount() const {
  ComPtr<ICMDS> commands;
  check(model_->get_colCmds(commands.put()));
  std::int32_t n = 0;
  check(commands->get_Count(&n));
  return n;
}

bool RemoteModel::holdsFolder(const QString& path) const {
  ComPtr<IFolders> folders;
  check(model_->get_colFolders(folders.put()));
  std::int32_t n = 0;
  check(folders->get_Count(&n));
  // The folder collection is indexed from 1. Each folder's Path is compared exactly, with case.
  for (std::int32_t i = 1; i <= n; ++i) {
    ComPtr<IFolder> folder;
    check(folders->get_item(Variant::i4(i), folder.put()));
    WString folderPath;
    check(folder->get_Path(&folderPath));
    if (qt(folderPath) == path) return true;
  }
  return false;
}

namespace {

// The file collection of the current folder, the folder keyed RemoteHost + "ú" + CurrentPath;
// none when the model does not hold it (nothing listed yet, or a parse that was stopped).
ComPtr<IFiles> currentFiles(IKestrel* model, const QString& host, const QString& path) {
  ComPtr<IFolders> folders;
  check(model->get_colFolders(folders.put()));
  ComPtr<IFolder> folder;
  const QString key = host + QChar(kFolderKeySeparator) + path;
  // A folder that is not held is an expected case, so the failure gives an empty pointer instead
  // of an exception.
  if (automation::failed(folders->get_item(Variant::string(wide(key)), folder.put()))) return {};
  ComPtr<IFiles> files;
  check(folder->get_colFiles(files.put()));
  return files;
}

}  // namespace

void RemoteModel::setFolderEntries(const std::vector<FolderEntry>& entries) {
  const HostRules host = hostRules();
  const QString path = currentPath();
  const QString folderKey = remoteHost() + QChar(kFolderKeySeparator) + path;
  // A key is the folder key, then the file separator, then the name. A path that already ends in
  // the separator, such as a root, gets none added. With path /pub and separator /, the entry
  // a.txt gets the folder key followed by /a.txt.
  const QString keyStart = folderKey.endsWith(host.fileSep) ? folderKey : folderKey + host.fileSep;
  ComPtr<IFolders> folders;
  check(model_->get_colFolders(folders.put()));
  ComPtr<IFiles> files;
  // The new collection is filled completely before the model's folders are touched, so a failed
  // AddEntry throws with the held folders unchanged.
  check(folders->NewFiles(files.put()));
  for (const FolderEntry& entry : entries) {
    const std::u16string key = (keyStart + entry.name).toStdU16String(), name = entry.name.toStdU16String();
    const qsizetype dot = entry.name.lastIndexOf('.');
    // Folders and names without a dot get no extension. Otherwise the extension is whatever
    // follows the last dot, so a.tar.gz gives gz and .profile gives profile.
    const std::u16string ext = entry.folder || dot < 0 ? std::u16string() : entry.name.mid(dot + 1).toStdU16String();
    std::u16string date, time;
    // A time of zero or less leaves date and time empty. Other times are shown in local time as
    // month/day/year and 24-hour hours:minutes, the date form the listing table's dateOf reads
    // back.
    if (entry.modified > 0) {
      const QDateTime local = QDateTime::fromSecsSinceEpoch(entry.modified).toLocalTime();
      date = local.toString("MM/dd/yyyy").toStdU16String();
      time = local.toString("HH:mm").toStdU16String();
    }
    FileEntry added{key, name, date, ext, {}, {}, {}, time, {}};
    // Folders are stored with size 0, whatever the entry says.
    added.size = entry.folder ? 0 : entry.size;
    added.attrib = (entry.folder ? acIsFolder : acIsFile) | (entry.link ? acIsLink : 0);
    check(files->AddEntry(added));
  }
  VariantBool keepOthers = automation::VARIANT_FALSE;
  std::int32_t hostType = 0;
  check(model_->get_StoreDirs(&keepOthers));
  check(model_->get_HostType(&hostType));
  // With StoreDirs off, only the folder being installed is kept. With it on, the result of Remove
  // is ignored, because the first read of a folder has nothing to remove.
  if (keepOthers == automation::VARIANT_FALSE)
    check(folders->Clear());
  else
    folders->Remove(Variant::string(wide(folderKey)));  // a folder read again replaces its old entry
  ComPtr<IFolder> folder;
  check(folders->AddWithFiles(wide(folderKey), wide(path), hostType, files.get(), folder.put()));
}

std::optional<int> RemoteModel::attributesOf(const QString& key) const {
  const ComPtr<IFiles> files = currentFiles(model_.get(), remoteHost(), currentPath());
  ComPtr<IFile> file;
  // Gives nothing when the current folder is not held or holds no file with this key. Other
  // failures still throw.
  if (!files || automation::failed(files->get_item(Variant::string(wide(key)), file.put()))) return std::nullopt;
  std::int32_t flags = 0;
  check(file->get_AttribFlags(&flags));
  return flags;
}

FolderListing RemoteModel::currentListing(const StringLibrary& strings) const {
  ComPtr<IFiles> files = currentFiles(model_.get(), remoteHost(), currentPath());
  // When no folder is held for the current path, the result is an empty listing rather than an
  // error.
  if (!files) return {};
  return FolderListing(std::move(files), hostRules(), &strings);
}

FolderListing::FolderListing(ComPtr<IFiles> files, HostRules host, const StringLibrary* strings)
    : files_(std::move(files)), host_(std::move(host)), strings_(strings) {
  // The count is read once and kept in count_. The rows themselves are fetched later, one by one,
  // by row().
  std::int32_t n = 0;
  check(files_->get_Count(&n));
  count_ = n;
}

ListingRow FolderListing::row(int i) const {
  ComPtr<IFile> file;
  // The collection is 1-based, so row 0 is item 1.
  check(files_->get_item(Variant::i4(i + 1), file.put()));
  ListingRow row;
  row.key = readText([&](WString* s) { return file->get_Key(s); });
  // A key that does not split shows whole.
  const auto split = strings_->splitPath(row.key, host_.fileSep);
  row.name = split ? split->second : row.key;
  const QString ext = readText([&](WString* s) { return file->get_Ext(s); });
  // On VMS the version number after ";" is not part of the icon's extension.
  const QString iconExt = host_.type == VMSHType ? strings_->field(ext, 0, ";") : ext;
  std::int32_t flags = 0;
  std::int64_t size = 0;
  check(file->get_AttribFlags(&flags));
  check(file->get_Size64(&size));  // the real size, also past Size's 32-bit limit
  row.folder = (flags & acIsFolder) != 0;
  row.size = size;
  // A file's type shows its raw extension, VMS version included; only the icon leaves the version
  // out.
  row.type = row.folder ? QStringLiteral("Folder") : ext;
  row.date = readText([&](WString* s) { return file->get_sDate(s); });
  row.iconKey = row.folder ? QStringLiteral("folder") : IconKeyForExt(iconExt);
  return row;
}

}  // namespace albryn::explorer
