// The model's collections: Folders, Files, Filters, Exts and CMDS.
#include "file_table.h"
#include "host_rules.h"
#include "item_collection.h"
#include "model.h"

namespace kestrel {

using automation::E_POINTER;
using automation::HRESULT;
using automation::S_OK;

namespace {

// An optional string argument: empty when left out.
WString optionalString(const Variant& v) {
  // A left-out argument gives an empty string rather than an error, so a Folders.Add given only
  // its three required arguments gets empty TargetPath and TargetName.
  if (v.isMissing()) return WString(u"");
  // deref follows a by-reference variant to its value first; a value with no string form throws
  // DISP_E_TYPEMISMATCH.
  auto s = v.deref().toString();
  if (!s) throw AutomationError(automation::DISP_E_TYPEMISMATCH);
  return *s;
}

// Addfolder keys a folder by its own Key property; a failing get_Key is thrown by check.
WString keyOf(IFolder* folder) {
  WString key;
  check(folder->get_Key(&key));
  return key;
}

// The digits of n as UTF-16, for the |1, |2 suffixes of renamed keys; to_string yields only ASCII
// digits, so widening each char is exact.
std::u16string decimal(std::uint64_t n) {
  const std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

// Collections from Folders.NewFiles (defined with Files below).
class Files;
// Folders is defined before Files, so it reaches a pending collection's state only through these
// free functions.
ComPtr<IFiles> makePendingFiles();
// The collection as one from NewFiles that is in no folder yet; error 5 for anything else.
Files& pendingFiles(IFiles* files);
// Moves the collection's tallies into owner and makes its later additions count there.
void joinCounts(Files& files, std::shared_ptr<Counters> owner);

// ---- Folders ----

class Folders final : public automation::DispatchObject<Folders, IFolders> {
 public:
  // The Counters object is shared: folders add to it here, and every Files made by Add counts its
  // files and bytes into the same object.
  explicit Folders(std::shared_ptr<Counters> counters) : counters_(std::move(counters)) {}
  void* castTo(const Guid& iid) { return castToInterface<Folders, IFolders>(this, iid); }

  // Sets the current folder without adding it to the collection; Add, AddWithFiles and get_item
  // also move it.
  HRESULT putref_Folder(IFolder* v) override {
    current_ = ComPtr<IFolder>(v);
    return S_OK;
  }
  HRESULT get_Folder(IFolder** out) override { return giveOut(current_, out); }

  // Takes the caller's folder object as it is; a null one gives error 91. Only the folder count
  // grows: files already in its colFiles are not added to the file or byte totals, and the current
  // folder is not changed.
  HRESULT Addfolder(IFolder* addfol, IFolder** result) override {
    return guarded([&] {
      if (!addfol) throw AutomationError(automation::basicError(91));
      // The append comes before the count, so a key that is taken throws before anything is
      // counted.
      items_.append(ComPtr<IFolder>(addfol), keyOf(addfol).str());
      ++counters_->folders;
      check(giveOut(ComPtr<IFolder>(addfol), result));
    });
  }

  // The folder and its fresh Files, counting into counters_, are built before the key is checked;
  // when the key is taken they are simply released.
  HRESULT Add(const WString& key, const WString& path, std::int32_t hostType, const Variant& targetPath,
              const Variant& targetName, IFolder** result) override {
    return guarded([&] {
      // Both optional strings are converted before anything is added, so a type mismatch leaves
      // the collection unchanged.
      auto folder = newFolder(key, path, hostType, optionalString(targetPath), optionalString(targetName),
                              makeFiles(counters_));
      append(folder, key);
      check(giveOut(folder, result));
    });
  }

  HRESULT NewFiles(IFiles** out) override { return giveOut(makePendingFiles(), out); }

  // Order matters: the collection is checked first, the folder is added next, and the counts are
  // joined last. A key that is taken throws 457 before joinCounts, so the files stay pending and
  // can be offered again under another key.
  HRESULT AddWithFiles(const WString& key, const WString& path, std::int32_t hostType, IFiles* files,
                       IFolder** result) override {
    return guarded([&] {
      // A collection not made by NewFiles, or one already joined to a folder, fails with error 5
      // before any folder is built.
      Files& pending = pendingFiles(files);
      auto folder = newFolder(key, path, hostType, WString(u""), WString(u""), ComPtr<IFiles>(files));
      append(folder, key);
      joinCounts(pending, counters_);
      check(giveOut(folder, result));
    });
  }

  // Reading an item also makes it the current folder, so a later get_Folder returns it.
  HRESULT get_item(const Variant& indexKey, IFolder** out) override {
    return guarded([&] {
      current_ = items_.item(indexKey);
      check(giveOut(current_, out));
    });
  }
  HRESULT get_Count(std::int32_t* out) override { return items_.count(out); }

  HRESULT Clear() override {
    return guarded([&] {
      // Each folder's colFiles is detached before the folders are dropped, so a client still
      // holding a folder object no longer reaches its files through it.
      items_.forEach([](const ComPtr<IFolder>& folder) { folder->putref_colFiles(nullptr); });
      items_.clear();
    });
  }
  HRESULT Remove(const Variant& indexKey) override {
    return guarded([&] {
      // The lookup comes first: it raises the error for a bad key or position before anything
      // changes, and it finds the folder whose files are detached.
      items_.item(indexKey)->putref_colFiles(nullptr);
      items_.remove(indexKey);
    });
  }
  HRESULT get_NewEnum(IUnknown** out) override { return giveOut(items_.enumerator(), out); }

  // Built once, on first use, as a function-local static; each entry gives dispid, name, kind,
  // minimum and maximum argument counts and handler (Add takes 3 to 5 arguments: the last two are
  // optional).
  static const DispatchTable<Folders>& dispatchTable() {
    static const DispatchTable<Folders> table{
        objectProperty<Folders, IFolder>(DISPID_Folders_Folder, u"Folder", &Folders::get_Folder, &Folders::putref_Folder),
        {DISPID_Folders_Addfolder, u"Addfolder", automation::DISPATCH_METHOD, 1, 1,
         [](Folders& self, CallArgs& args) {
           auto folder = objectArgument<IFolder>(args[0]);
           IFolder* out = nullptr;
           check(self.Addfolder(folder.get(), &out));
           return objectResult(out);
         }},
        {DISPID_Folders_Add, u"Add", automation::DISPATCH_METHOD, 3, 5,
         [](Folders& self, CallArgs& args) {
           IFolder* out = nullptr;
           // The targets are passed as variants, so a left-out argument reaches optionalString as
           // the missing-argument marker.
           check(self.Add(args.string(0), args.string(1), args.i4(2), args[3], args[4], &out));
           return objectResult(out);
         }},
        itemMember<Folders, IFolder>(&Folders::get_item),
        countMember<Folders>(DISPID_Folders_Count, &Folders::get_Count),
        {DISPID_Folders_Clear, u"Clear", automation::DISPATCH_METHOD, 0, 0,
         [](Folders& self, CallArgs&) {
           check(self.Clear());
           return Variant();
         }},
        removeMember<Folders>(DISPID_Folders_Remove, &Folders::Remove),
        newEnumMember<Folders>(&Folders::get_NewEnum),
    };
    return table;
  }

 private:
  // Each value goes through the folder's own interface, so any failing put stops construction with
  // that status.
  static ComPtr<IFolder> newFolder(const WString& key, const WString& path, std::int32_t hostType,
                                   const WString& targetPath, const WString& targetName, ComPtr<IFiles> files) {
    auto folder = makeFolder();
    check(folder->put_Key(key));
    check(folder->put_Path(path));
    check(folder->put_HostType(hostType));
    check(folder->put_TargetPath(targetPath));
    check(folder->put_TargetName(targetName));
    check(folder->putref_colFiles(files.get()));
    return folder;
  }
  // Adds a new folder under key (error 457 when taken), makes it current and counts it.
  void append(const ComPtr<IFolder>& folder, const WString& key) {
    items_.append(folder, key.str());
    current_ = folder;
    ++counters_->folders;
  }

  std::shared_ptr<Counters> counters_;
  ItemCollection<IFolder> items_;
  ComPtr<IFolder> current_;
};

// ---- Files ----

// A file of a Files collection: its object once somebody has asked for it, before that only
// its stored values.
struct FileItem {
  // Set when the File was asked for at Add time, or by Addfile; otherwise stored points into the
  // collection's FileTable.
  ComPtr<IFile> object;
  const StoredFile* stored = nullptr;
};

// Makes the File from its stored record on first request and keeps it, so every later request gets
// the same object.
const ComPtr<IFile>& objectOf(FileItem& item) {
  if (!item.object) item.object = makeFile(*item.stored);
  return item.object;
}

class Files final : public automation::DispatchObject<Files, IFiles> {
 public:
  // The collection counts into counters_, which belongs either to a folder's owner or, while
  // pending, to this collection alone.
  explicit Files(std::shared_ptr<Counters> counters) : counters_(std::move(counters)) {}
  void* castTo(const Guid& iid) { return castToInterface<Files, IFiles>(this, iid); }

  // Any nonzero value is kept as VARIANT_TRUE, so 1 is read back as -1. Sorted affects only later
  // insertions: entries already present are not reordered.
  HRESULT put_Sorted(VariantBool v) override { return writeField(sorted_, toVariantBool(v != 0)); }
  HRESULT get_Sorted(VariantBool* out) override { return readField(sorted_, out); }
  HRESULT putref_File(IFile* v) override {
    file_ = ComPtr<IFile>(v);
    return S_OK;
  }
  HRESULT get_File(IFile** out) override { return giveOut(file_, out); }

  // Items go before table_, whose records they point into. The rename hints go too, so a key added
  // again after Clear is renamed starting from |1.
  HRESULT Clear(Variant* result) override {
    items_.clear();
    table_.clear();
    renameHints_.clear();
    if (result) *result = Variant();
    return S_OK;
  }

  // Counts by the File's own AttribFlags and Size64. Unlike Add, a key that is taken is not
  // renamed: append fails and nothing is counted.
  HRESULT Addfile(IFile* addfil, IFile** result) override {
    return guarded([&] {
      if (!addfil) throw AutomationError(automation::basicError(91));
      WString key;
      std::int32_t attrib = 0;
      std::int64_t size = 0;
      check(addfil->get_Key(&key));
      check(addfil->get_AttribFlags(&attrib));
      check(addfil->get_Size64(&size));
      items_.append({ComPtr<IFile>(addfil), nullptr}, key.str());
      count(attrib, size);
      check(giveOut(ComPtr<IFile>(addfil), result));
    });
  }

  HRESULT Add(WString* key, WString* name, std::int32_t* size, std::int32_t* nLinks, WString* sDate, WString* ext,
              WString* owner, WString* group, WString* perms, WString* sTime, std::int32_t* attrib,
              WString* shortName, WString* targetPath, WString* targetName, IFile** result) override {
    // The twelve required pointers are checked before anything is read; only targetPath,
    // targetName and result may be null.
    if (!key || !name || !size || !nLinks || !sDate || !ext || !owner || !group || !perms || !sTime || !attrib ||
        !shortName)
      return E_POINTER;
    return guarded([&] {
      try {
        FileRecord record;
        record.key = key->view();
        record.name = name->view();
        record.shortName = shortName->view();
        record.size = *size;
        // Add's size has only 32 bits, so Size64 starts equal to it; SetSize64 can raise it later.
        record.size64 = *size;
        record.nLinks = *nLinks;
        record.sDate = sDate->view();
        record.ext = ext->view();
        record.owner = owner->view();
        record.group = group->view();
        record.sTime = sTime->view();
        record.attrib = *attrib;
        if (targetName) record.targetName = targetName->view();
        if (targetPath) record.targetPath = targetPath->view();
        // The File object is made when a client first asks for it; a caller that wants no
        // result (the listing parser) leaves only the compact record.
        ComPtr<IFile> file;
        // Only a key that was taken overwrites the caller's variable: a second "a.txt" goes in as
        // "a.txt|1", and *key then holds "a.txt|1".
        if (auto renamed = addRecord(record, perms->view(), result ? &file : nullptr)) *key = WString(std::move(*renamed));
        if (result) check(giveOut(file, result));
      } catch (const AutomationError& e) {
        // Add and AddEntry report their errors under the same source, so a client sees one name
        // whichever entry point a parser used.
        raiseAgain(e, u"Kestrel.Folders.Files.Add", kLibrary);
      }
    });
  }

  HRESULT AddEntry(const FileEntry& entry) override {
    return guarded([&] {
      try {
        FileRecord record;
        record.key = entry.key;
        record.name = entry.name;
        record.shortName = entry.shortName;
        record.size = sizeIn32Bits(entry.size);
        // Below Size's range the size is what Size holds, as when Add is given it.
        record.size64 = std::max<std::int64_t>(entry.size, record.size);
        record.nLinks = entry.nLinks;
        record.sDate = entry.sDate;
        record.ext = entry.ext;
        record.owner = entry.owner;
        record.group = entry.group;
        record.sTime = entry.sTime;
        record.attrib = entry.attrib;
        // No File is made and the new key is dropped: a parser learns nothing of a rename.
        addRecord(record, entry.perms, nullptr);
      } catch (const AutomationError& e) {
        raiseAgain(e, u"Kestrel.Folders.Files.Add", kLibrary);
      }
    });
  }

  // A collection from Folders.NewFiles counts apart until it joins its owner's counts.
  static ComPtr<IFiles> makePending() {
    // The collection gets Counters of its own, so the totals of a half-read listing stay apart
    // from the model's.
    auto files = automation::makeObject<Files>(std::make_shared<Counters>());
    files->pending_ = true;
    return files;
  }
  bool pending() const { return pending_; }
  void joinCounts(std::shared_ptr<Counters> owner) {
    // The totals are added before counters_ is replaced; swapping first would lose what was
    // counted while pending. Bytes are moved in ten-thousandths, the unit the totals are kept in.
    owner->files += counters_->files;
    owner->addTenThousandths(counters_->bytesTenThousandths);
    counters_ = std::move(owner);
    pending_ = false;
  }

  // A check on the given permission bits alone; the collection's entries play no part.
  HRESULT GetPriv(std::int32_t* privWhat, std::int32_t* who, std::int16_t* priv, VariantBool* result) override {
    if (!privWhat || !who || !priv || !result) return E_POINTER;
    *result = toVariantBool(hasPrivilege(*priv, *who, *privWhat));
    return S_OK;
  }

  HRESULT get_item(const Variant& indexKey, IFile** out) override {
    return guarded([&] { check(giveOut(items_.item(indexKey), out)); });
  }
  HRESULT get_Count(std::int32_t* out) override { return items_.count(out); }
  HRESULT Remove(const Variant& indexKey) override { return guarded([&] { items_.remove(indexKey); }); }
  HRESULT get_NewEnum(IUnknown** out) override { return giveOut(items_.enumerator(), out); }

  // The file's old size is read before the new one is written, and the totals change only after
  // the put succeeds. For a file that grows from 100 to 5 000 000 000 bytes, TotalBytes rises by 4
  // 999 999 900; an entry without acIsFile changes no total.
  HRESULT SetSize64(const Variant& indexKey, std::int64_t size) override {
    return guarded([&] {
      const ComPtr<IFile> file = items_.item(indexKey);
      std::int32_t attrib = 0;
      std::int64_t old = 0;
      check(file->get_AttribFlags(&attrib));
      check(file->get_Size64(&old));
      check(file->put_Size64(size));
      if (attrib & acIsFile) {
        counters_->addBytes(-old);
        counters_->addBytes(size);
      }
    });
  }

  static const DispatchTable<Files>& dispatchTable() {
    static const DispatchTable<Files> table{
        boolProperty<Files>(DISPID_Files_Sorted, u"Sorted", &Files::get_Sorted, &Files::put_Sorted),
        objectProperty<Files, IFile>(DISPID_Files_File, u"File", &Files::get_File, &Files::putref_File),
        {DISPID_Files_Clear, u"Clear", automation::DISPATCH_METHOD, 0, 0,
         [](Files& self, CallArgs&) {
           Variant out;
           check(self.Clear(&out));
           return out;
         }},
        {DISPID_Files_Addfile, u"Addfile", automation::DISPATCH_METHOD, 1, 1,
         [](Files& self, CallArgs& args) {
           auto file = objectArgument<IFile>(args[0]);
           IFile* out = nullptr;
           check(self.Addfile(file.get(), &out));
           return objectResult(out);
         }},
        {DISPID_Files_Add, u"Add", automation::DISPATCH_METHOD, 12, 14, &Files::dispatchAdd},
        {DISPID_Files_GetPriv, u"GetPriv", automation::DISPATCH_METHOD, 3, 3,
         [](Files& self, CallArgs& args) {
           std::int32_t what = args.i4(0), who = args.i4(1);
           Variant priv;
           // The permission argument is converted to a 16-bit integer, so a Long or a by-reference
           // value is accepted; a failed conversion throws its status.
           if (auto s = args[2].deref().changeType(automation::VT_I2, priv); automation::failed(s)) throw AutomationError(s);
           std::int16_t bits = *priv.getI2();
           VariantBool out = 0;
           check(self.GetPriv(&what, &who, &bits, &out));
           return Variant::boolean(out != 0);
         }},
        itemMember<Files, IFile>(&Files::get_item),
        countMember<Files>(DISPID_Files_Count, &Files::get_Count),
        removeMember<Files>(DISPID_Files_Remove, &Files::Remove),
        newEnumMember<Files>(&Files::get_NewEnum),
        {DISPID_Files_SetSize64, u"SetSize64", automation::DISPATCH_METHOD, 2, 2,
         [](Files& self, CallArgs& args) {
           // byteCountArgument reads the size, which arrives by dispatch as a double.
           check(self.SetSize64(args[0], byteCountArgument(args[1])));
           return Variant();
         }},
    };
    return table;
  }

 private:
  // Add by dispatch: the strings are written back to by-reference arguments (the key is
  // renamed when it was taken).
  static Variant dispatchAdd(Files& self, CallArgs& args) {
    // s is indexed by argument position. Positions 2, 3 and 10 are numbers read by value, so their
    // slots stay null and are not used.
    WString* s[12] = {};
    for (std::size_t i : {0, 1, 4, 5, 6, 7, 8, 9, 11}) s[i] = args.stringTarget(i);
    std::int32_t size = args.i4(2), nLinks = args.i4(3), attrib = args.i4(10);
    // The optional targets become locals, so Add always gets non-null pointers here, pointing to
    // empty strings when left out.
    WString targetPath = optionalString(args[12]), targetName = optionalString(args[13]);
    IFile* out = nullptr;
    check(self.Add(s[0], s[1], &size, &nLinks, s[4], s[5], s[6], s[7], s[8], s[9], &attrib, s[11], &targetPath,
                   &targetName, &out));
    return objectResult(out);
  }

  // Sorted: folders go first (the latest first), everything else last. A key that is taken is
  // renamed key|1, key|2, ... in the caller's variable; the File keeps the key it was given.
  // Keeps a record (compactly unless a File is asked for in file), inserts it and counts it.
  // Returns the key it went in under when its own was taken.
  std::optional<std::u16string> addRecord(FileRecord& record, std::u16string_view perms, ComPtr<IFile>* file) {
    // The permission string is converted once, into the 16-bit Perms plus the separate
    // world-delete flag.
    const PermissionBits bits = permissionBits(perms);
    record.perms = bits.perms;
    record.worldDelete = bits.worldDelete;
    FileItem item;
    // When a File is asked for, it is made at once and no compact record is kept; otherwise table_
    // alone holds the record.
    if (file) {
      item.object = *file = makeFile(record);
    } else {
      item.stored = table_.store(record);
    }
    // The entry is inserted before it is counted, so an insert that throws counts nothing.
    std::optional<std::u16string> renamed = insertRenamingKey(item, record.key, record.attrib);
    count(record.attrib, record.size64);
    return renamed;
  }

  std::optional<std::u16string> insertRenamingKey(const FileItem& file, std::u16string_view key, std::int32_t attrib) {
    // With Sorted on and an item already present, a folder goes to position 0, in front of the
    // folders added before it; everything else is appended. Folders A and B, then file c, give B,
    // A, c.
    const std::size_t position = sorted_ && !items_.empty() && (attrib & acIsFolder) ? 0 : items_.size();
    // A stored record already holds the key's text, which the index can share.
    if (file.stored ? items_.tryInsert(position, file, key, file.stored->key()) : items_.tryInsert(position, file, key))
      return std::nullopt;
    const std::u16string original(key);
    // Counting restarts where the last rename of this key stopped, so that many entries under
    // one key do not cost a quadratic number of probes.
    std::uint64_t& counter = renameHints_[original];
    std::u16string renamed;
    do {
      renamed = original + u"|" + decimal(++counter);
    } while (items_.contains(renamed));
    // insert rather than tryInsert: the loop has just found the name free.
    items_.insert(position, file, renamed);
    return renamed;
  }

  // Only entries with acIsFile (128) count toward the file and byte totals; folders and links do
  // not.
  void count(std::int32_t attrib, std::int64_t size) {
    if ((attrib & acIsFile) == 0) return;
    ++counters_->files;
    counters_->addBytes(size);
  }

  std::shared_ptr<Counters> counters_;
  FileTable table_;  // before items_, whose items point into it
  ItemCollection<IFile, FileItem> items_;
  // Per original key, the last suffix given; emptied only by Clear.
  std::unordered_map<std::u16string, std::uint64_t> renameHints_;
  // True only between makePending and joinCounts.
  bool pending_ = false;
  VariantBool sorted_ = automation::VARIANT_FALSE;
  ComPtr<IFile> file_;
};

ComPtr<IFiles> makePendingFiles() { return Files::makePending(); }

Files& pendingFiles(IFiles* files) {
  // A collection implemented elsewhere fails this cast, and one already joined is no longer
  // pending; both raise error 5.
  auto* own = dynamic_cast<Files*>(files);
  if (!own || !own->pending()) raiseInvalidArgument();
  return *own;
}

void joinCounts(Files& files, std::shared_ptr<Counters> owner) { files.joinCounts(std::move(owner)); }

// ---- Exts ----

class Exts final : public automation::DispatchObject<Exts, IExts> {
 public:
  void* castTo(const Guid& iid) { return castToInterface<Exts, IExts>(this, iid); }

  // The entry is keyed in the collection by its extension, not by the key argument, which goes
  // only into the Ext's Key property. The Ext is built before the key check, so an extension that
  // is taken discards it.
  HRESULT Add(const WString& key, const WString& fileExt, IExt** result) override {
    return guarded([&] {
      auto ext = makeExt();
      // put_FileExt takes its string by pointer, so the argument is passed through a local copy.
      WString value = fileExt;
      check(ext->put_FileExt(&value));
      check(ext->put_Key(key));
      items_.append(ext, fileExt.str());
      check(giveOut(ext, result));
    });
  }
  HRESULT get_item(const Variant& indexKey, IExt** out) override {
    return guarded([&] { check(giveOut(items_.item(indexKey), out)); });
  }
  HRESULT get_Count(std::int32_t* out) override { return items_.count(out); }
  HRESULT Remove(const Variant& indexKey) override { return guarded([&] { items_.remove(indexKey); }); }
  HRESULT get_NewEnum(IUnknown** out) override { return giveOut(items_.enumerator(), out); }

  static const DispatchTable<Exts>& dispatchTable() {
    static const DispatchTable<Exts> table{
        {DISPID_Exts_Add, u"Add", automation::DISPATCH_METHOD, 2, 2,
         [](Exts& self, CallArgs& args) {
           IExt* out = nullptr;
           check(self.Add(args.string(0), args.string(1), &out));
           return objectResult(out);
         }},
        itemMember<Exts, IExt>(&Exts::get_item),
        countMember<Exts>(DISPID_Exts_Count, &Exts::get_Count),
        removeMember<Exts>(DISPID_Exts_Remove, &Exts::Remove),
        newEnumMember<Exts>(&Exts::get_NewEnum),
    };
    return table;
  }

 private:
  ItemCollection<IExt> items_;
};

// ---- Filters ----

class Filters final : public automation::DispatchObject<Filters, IFilters> {
 public:
  void* castTo(const Guid& iid) { return castToInterface<Filters, IFilters>(this, iid); }

  HRESULT get_Key(WString* out) override { return readField(key_, out); }
  HRESULT put_Key(const WString& v) override { return writeField(key_, v); }
  HRESULT putref_Exts(IExts* v) override {
    exts_ = ComPtr<IExts>(v);
    return S_OK;
  }
  HRESULT get_Exts(IExts** out) override {
    // Created on first read, and made again after a putref with null, so this getter hands out a
    // new collection in place of null.
    if (!exts_) exts_ = makeExts();
    return giveOut(exts_, out);
  }
  HRESULT get_Filter(IFilter** out) override {
    if (!filter_) filter_ = makeFilter();
    return giveOut(filter_, out);
  }
  HRESULT putref_Filter(IFilter* v) override {
    filter_ = ComPtr<IFilter>(v);
    return S_OK;
  }
  HRESULT Add(const WString& key, IFilter** result) override {
    return guarded([&] {
      auto filter = makeFilter();
      check(filter->put_Key(key));
      // Filters are added with no collection key, so Add never fails on a taken key and the same
      // key may appear twice.
      items_.append(filter, std::nullopt);
      check(giveOut(filter, result));
    });
  }
  HRESULT get_item(const Variant& indexKey, IFilter** out) override {
    return guarded([&] { check(giveOut(items_.item(indexKey), out)); });
  }
  HRESULT get_Count(std::int32_t* out) override { return items_.count(out); }
  HRESULT Remove(const Variant& indexKey) override { return guarded([&] { items_.remove(indexKey); }); }
  HRESULT get_NewEnum(IUnknown** out) override { return giveOut(items_.enumerator(), out); }

  static const DispatchTable<Filters>& dispatchTable() {
    static const DispatchTable<Filters> table{
        stringProperty<Filters>(DISPID_Filters_Key, u"Key", &Filters::get_Key, &Filters::put_Key),
        objectProperty<Filters, IExts>(DISPID_Filters_Exts, u"Exts", &Filters::get_Exts, &Filters::putref_Exts),
        objectProperty<Filters, IFilter>(DISPID_Filters_Filter, u"Filter", &Filters::get_Filter, &Filters::putref_Filter),
        {DISPID_Filters_Add, u"Add", automation::DISPATCH_METHOD, 1, 1,
         [](Filters& self, CallArgs& args) {
           IFilter* out = nullptr;
           check(self.Add(args.string(0), &out));
           return objectResult(out);
         }},
        itemMember<Filters, IFilter>(&Filters::get_item),
        countMember<Filters>(DISPID_Filters_Count, &Filters::get_Count),
        removeMember<Filters>(DISPID_Filters_Remove, &Filters::Remove),
        newEnumMember<Filters>(&Filters::get_NewEnum),
    };
    return table;
  }

 private:
  // Starts as the empty string.
  WString key_{u""};
  ComPtr<IExts> exts_;
  ComPtr<IFilter> filter_;
  ItemCollection<IFilter> items_;
};

// ---- CMDS ----

std::u16string upperCase(std::u16string_view text) {
  // Only ASCII letters change: "list" becomes "LIST", and any other character is left as it is.
  std::u16string out(text);
  for (auto& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

class Cmds final : public automation::DispatchObject<Cmds, ICMDS> {
 public:
  void* castTo(const Guid& iid) { return castToInterface<Cmds, ICMDS>(this, iid); }

  // The command is upper-cased before the lookup, while Add keys each command as given.
  HRESULT HELPSupported(const WString& cmd, VariantBool* result) override {
    if (!result) return E_POINTER;
    *result = toVariantBool(items_.contains(upperCase(cmd.view())));
    return S_OK;
  }
  HRESULT Add(const WString& key, const WString& cmdText, ICMD** result) override {
    return guarded([&] {
      auto cmd = makeCmd();
      check(cmd->put_Key(key));
      check(cmd->put_CMD(cmdText));
      items_.append(cmd, key.str());
      check(giveOut(cmd, result));
    });
  }
  HRESULT get_item(const Variant& indexKey, ICMD** out) override {
    return guarded([&] { check(giveOut(items_.item(indexKey), out)); });
  }
  HRESULT get_Count(std::int32_t* out) override { return items_.count(out); }
  HRESULT Remove(const Variant& indexKey) override { return guarded([&] { items_.remove(indexKey); }); }
  HRESULT Clear() override {
    items_.clear();
    return S_OK;
  }
  HRESULT get_NewEnum(IUnknown** out) override { return giveOut(items_.enumerator(), out); }

  static const DispatchTable<Cmds>& dispatchTable() {
    static const DispatchTable<Cmds> table{
        {DISPID_CMDS_HELPSupported, u"HELPSupported", automation::DISPATCH_METHOD, 1, 1,
         [](Cmds& self, CallArgs& args) {
           VariantBool out = 0;
           check(self.HELPSupported(args.string(0), &out));
           return Variant::boolean(out != 0);
         }},
        {DISPID_CMDS_Add, u"Add", automation::DISPATCH_METHOD, 2, 2,
         [](Cmds& self, CallArgs& args) {
           ICMD* out = nullptr;
           check(self.Add(args.string(0), args.string(1), &out));
           return objectResult(out);
         }},
        itemMember<Cmds, ICMD>(&Cmds::get_item),
        countMember<Cmds>(DISPID_CMDS_Count, &Cmds::get_Count),
        removeMember<Cmds>(DISPID_CMDS_Remove, &Cmds::Remove),
        {DISPID_CMDS_Clear, u"Clear", automation::DISPATCH_METHOD, 0, 0,
         [](Cmds& self, CallArgs&) {
           check(self.Clear());
           return Variant();
         }},
        newEnumMember<Cmds>(&Cmds::get_NewEnum),
    };
    return table;
  }

 private:
  ItemCollection<ICMD> items_;
};

}  // namespace

// This Files counts straight into the given Counters, unlike one from NewFiles, which counts apart
// until joined.
ComPtr<IFiles> makeFiles(std::shared_ptr<Counters> counters) { return automation::makeObject<Files>(std::move(counters)); }
ComPtr<IFolders> makeFolders(std::shared_ptr<Counters> counters) {
  return automation::makeObject<Folders>(std::move(counters));
}
ComPtr<IFilters> makeFilters() { return automation::makeObject<Filters>(); }
ComPtr<IExts> makeExts() { return automation::makeObject<Exts>(); }
ComPtr<ICMDS> makeCmds() { return automation::makeObject<Cmds>(); }

}  // namespace kestrel
