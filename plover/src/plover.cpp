// CPlover: turns the text of an FTP directory listing into folders and files of a CKestrel.
#include <array>

#include "ascii_case.h"
#include "automation/connection.h"
#include "automation/factory.h"
#include "com_support.h"
#include "conversions.h"
#include "error_module.h"
#include "format_parsers.h"
#include "interfaces/plover.h"
#include "tessel_client.h"

namespace plover {

using automation::AutomationError;
using automation::ComPtr;
using automation::DispParams;
using automation::HRESULT;
using automation::S_OK;
using automation::Variant;
using kestrel::check;
using kestrel::IFiles;
using kestrel::IFolder;
using kestrel::IFolders;
using kestrel::IKestrel;

namespace {

// The string library's default token separators.
constexpr char16_t kDefaultSeparators[] = u" \n\r\t\v";

// The model's generic host type and the separator that joins a folder and a file name.
struct Host {
  kestrel::KestrelGenHostType type;
  std::u16string fileSep;
};

// Enough of a reply to read its first token as far as telling "total" apart: up to one
// character past it (a long reply is not copied whole for that).
std::u16string head(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(kDefaultSeparators);
  return first == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(0, first + 6));
}

bool isBlank(std::u16string_view text) {
  return text.find_first_not_of(u" \t\r\n\f\v") == std::u16string_view::npos;
}

// Where the listing's entries go: the folder the model calls current as the parse begins.
struct FolderPlace {
  WString key, path;
};

class CPlover final : public automation::DispatchObject<CPlover, IPlover, automation::IConnectionPointContainer> {
 public:
  void* castTo(const Guid& iid) {
    if (iid == automation::IUnknown::IID || iid == automation::IDispatch::IID || iid == IPlover::IID)
      return static_cast<IPlover*>(this);
    if (iid == automation::IConnectionPointContainer::IID) return static_cast<automation::IConnectionPointContainer*>(this);
    return nullptr;
  }

  HRESULT Cancel() override {
    cancelled_ = true;
    return S_OK;
  }
  HRESULT putref_Kestrel(IKestrel* model) override {
    model_ = ComPtr<IKestrel>(model);
    return S_OK;
  }
  HRESULT putref_YieldHook(IParseYieldHook* hook) override {
    hook_ = ComPtr<IParseYieldHook>(hook);
    return S_OK;
  }

  HRESULT ParseDirList(WString* dirString) override {
    if (!dirString) return automation::E_POINTER;
    const ComPtr<IPlover> keepAlive(this);  // a sink may drop its reference during the parse
    return kestrel::guarded([&] { parseDirList(dirString->view(), &dirString->str()); });
  }
  HRESULT ParseDirListText(std::u16string_view text, automation::ExcepInfo* error) override {
    const ComPtr<IPlover> keepAlive(this);
    return automation::guardCall(error, [&] { parseDirList(text, nullptr); });
  }

  HRESULT EnumConnectionPoints(void** points) override {
    if (points) *points = nullptr;
    return automation::E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(const Guid& iid, automation::IConnectionPoint** point) override {
    if (!point) return automation::E_POINTER;
    *point = nullptr;
    if (iid != IID_CPloverEvents) return automation::CONNECT_E_NOCONNECTION;
    events_.AddRef();
    *point = &events_;
    return S_OK;
  }

  static const automation::DispatchTable<CPlover>& dispatchTable();

 private:
  // Parses text into the model. A Unix reply's first "total" line is skipped, and cut off
  // dirString too when the text is that string's (ParseDirList's by-reference argument).
  void parseDirList(std::u16string_view text, std::u16string* dirString) {
    try {
      const Host rules = hostRules();
      cancelled_ = false;
      if (rules.type == kestrel::UnixHType && equalsIgnoringCase(tessel_.frontToken(head(text), kDefaultSeparators).first, u"total")) {
        text = afterFirstLine(text);
        if (dirString) {
          dirString->erase(0, dirString->size() - text.size());
          text = *dirString;
        }
      }
      if (isBlank(text)) {
        addCurrentFolder(currentFolder(), nullptr);
        fireComplete(true);
        return;
      }
    } catch (const AutomationError& e) {
      reportError(e, u"CPlover.ParseDirList");
      fireComplete(false);
      return;
    }
    readListing(text);
    fireComplete(true);
  }

  // One reading of the listing puts its entries into a file collection of no folder; only a
  // listing read to its end (neither failed nor cancelled) becomes the current folder, so
  // anything else leaves the model as it was.
  void readListing(std::u16string_view text) {
    const Host rules = hostRules();
    const FolderPlace place = currentFolder();
    ComPtr<IFolders> folders;
    ComPtr<IFiles> files;
    check(model_->get_colFolders(folders.put()));
    check(folders->NewFiles(files.put()));
    FileKeys keys(place.key.view(), rules.fileSep);
    std::optional<AutomationError> failure;
    auto add = [&](const ListingEntry& e) {
      if (e.name == u"." || e.name == u"..") return true;
      try {
        check(files->AddEntry(kestrel::FileEntry{keys.of(e.name), e.name, e.sDate, e.ext, e.owner, e.group, e.perms, e.sTime,
                                                 e.shortName, e.size, e.nLinks, e.attrib}));
        return true;
      } catch (const AutomationError& error) {
        failure = error;
        return false;
      }
    };
    const bool complete = parseListing(text, rules.type, ParseContext{tessel_, [this] { return beforeLine(); }, add});
    if (failure) kestrel::raiseAgain(*failure, u"CPlover.UpdateCollection", kLibrary);
    if (complete) addCurrentFolder(place, files.get());
  }

  bool parseListing(std::u16string_view text, kestrel::KestrelGenHostType type, const ParseContext& context) {
    // A machine listing (MLSD) says what it is in its first line; its facts do not depend on the host.
    std::u16string_view first;
    ListingLines(text).next(first);
    if (isMachineListingLine(first)) return parseMachineListing(text, context);
    switch (type) {
      case kestrel::UnixHType: return parseUnix(text, context);
      case kestrel::DosHType: return parseDos(text, context);
      case kestrel::VMSHType: return parseVms(text, context);
      default: kestrel::raiseLibraryError(kestrel::ecNotImplemented, u"CPlover.ParseDir");
    }
  }

  bool beforeLine() {
    if (hook_) hook_->OnLine();
    return cancelled_;
  }

  Host hostRules() const {
    if (!model_) throw AutomationError(automation::basicError(91));
    WString dirSep, fileSep;
    std::int32_t type = 0;
    check(model_->GetGenHType(&dirSep, &fileSep, &type));
    return {static_cast<kestrel::KestrelGenHostType>(type), fileSep.str()};
  }

  FolderPlace currentFolder() const {
    WString host, path;
    check(model_->get_RemoteHost(&host));
    check(model_->get_CurrentPath(&path));
    return {WString(host.str() + kestrel::kFolderKeySeparator + path.str()), path};
  }

  // Adds the current folder (a folder read again replaces its old entry), with files as its
  // collection when given.
  void addCurrentFolder(const FolderPlace& place, IFiles* files) {
    try {
      ComPtr<IFolders> folders;
      check(model_->get_colFolders(folders.put()));
      automation::VariantBool storeDirs = 0;
      std::int32_t hostType = 0, count = 0;
      check(model_->get_StoreDirs(&storeDirs));
      check(model_->get_HostType(&hostType));
      if (!storeDirs) {
        check(folders->Clear());
      } else if (check(folders->get_Count(&count)), count > 0) {
        ComPtr<IFolder> old;
        std::int32_t oldType = 0;
        if (automation::succeeded(folders->get_item(Variant::string(place.key), old.put())) &&
            automation::succeeded(old->get_HostType(&oldType)) && oldType == hostType)
          check(folders->Remove(Variant::string(place.key)));
      }
      ComPtr<IFolder> folder;
      if (files) {
        check(folders->AddWithFiles(place.key, place.path, hostType, files, folder.put()));
      } else {
        check(folders->Add(place.key, place.path, hostType, Variant::missing(), Variant::missing(), folder.put()));
      }
    } catch (const AutomationError& e) {
      kestrel::raiseAgain(e, u"CPlover.AddCurFolder", kLibrary);
    }
  }

  // The library shows no window: the prompt of the error goes to the client's sinks.
  void reportError(const AutomationError& e, std::u16string_view source) {
    const std::u16string prompt = decimal(kestrel::errorNumberOf(e)) + u"\r\n" + kestrel::standardMessage(e) +
                                  u"\r\nOccurred In Module.Proc: " + std::u16string(source) + u"\r\n";
    DispParams params{{Variant::string(WString(prompt)), Variant::string(u"Error")}};
    events_.fire(DISPID_ErrorMessage, params);
  }

  void fireComplete(bool status) {
    DispParams params{{Variant::boolean(status)}};
    events_.fire(DISPID_ParseCompleteEvent, params);
  }

  kestrel::TesselClient tessel_;
  ComPtr<IKestrel> model_;
  ComPtr<IParseYieldHook> hook_;
  bool cancelled_ = false;
  automation::ConnectionPoint events_{*this, IID_CPloverEvents};
};

const automation::DispatchTable<CPlover>& CPlover::dispatchTable() {
  static const automation::DispatchTable<CPlover> table{
      {DISPID_Plover_Cancel, u"Cancel", automation::DISPATCH_METHOD, 0, 0,
       [](CPlover& self, automation::CallArgs&) {
         check(self.Cancel());
         return Variant();
       }},
      {DISPID_Plover_Kestrel, u"Kestrel", automation::DISPATCH_PROPERTYPUT | automation::DISPATCH_PROPERTYPUTREF, 0, 0,
       [](CPlover& self, automation::CallArgs& args) {
         check(self.putref_Kestrel(kestrel::objectArgument<IKestrel>(args.putValue()).get()));
         return Variant();
       }},
      {DISPID_Plover_ParseDirList, u"ParseDirList", automation::DISPATCH_METHOD, 1, 1,
       [](CPlover& self, automation::CallArgs& args) {
         check(self.ParseDirList(args.stringTarget(0)));
         return Variant();
       }},
  };
  return table;
}

const std::array<automation::ClassEntry, 1> kClasses{{
    {CLSID_CPlover, PROGID_CPlover, &automation::createObjectOf<CPlover>},
}};

}  // namespace
}  // namespace plover

AUTOMATION_SERVER_ENTRY_POINTS(plover::kClasses)
