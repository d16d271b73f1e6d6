/*
 * Turns a listing text into file sizes by handing it to the explorer's parser objects, which are
 * created through automation by class id: the parser fills a folder model, and the files are read
 * back from that model.
 */
#include "remote_listing.h"

#include "automation/activation.h"
#include "interfaces/kestrel.h"
#include "interfaces/plover.h"

namespace albryn::upload {

std::optional<RemoteSizes> ParseRemoteSizes(const QString& listing, int hostType) {
  using namespace kestrel;
  using automation::ComPtr;
  try {
    auto model = automation::createObject<IKestrel>(CLSID_CKestrel.toString());
    auto parser = automation::createObject<plover::IPlover>(plover::CLSID_CPlover.toString());
    ComPtr<IFolder> folder;
    ComPtr<IFiles> files;
    std::int32_t count = 0;
    // The model is given a placeholder host and the root as its current path, so only hostType
    // steers how the text is read; any failed call yields nothing.
    if (automation::failed(model->put_RemoteHost(u"host")) || automation::failed(model->put_HostType(hostType)) ||
        automation::failed(model->put_CurrentPath(u"/")) || automation::failed(parser->putref_Kestrel(model.get())))
      return std::nullopt;
    // A view over the QString's UTF-16 code units as they are, with no conversion.
    const std::u16string_view text(reinterpret_cast<const char16_t*>(listing.utf16()), std::size_t(listing.size()));
    if (automation::failed(parser->ParseDirListText(text, nullptr)) ||
        automation::failed(model->get_CurFtpFolder(folder.put())) || automation::failed(folder->get_colFiles(files.put())) ||
        automation::failed(files->get_Count(&count)))
      return std::nullopt;
    RemoteSizes sizes;
    // The model's file collection is indexed from 1 to count. One item that cannot be read drops
    // the whole result rather than giving a partial one.
    for (std::int32_t i = 1; i <= count; ++i) {
      ComPtr<IFile> file;
      WString name;
      std::int32_t attributes = 0;
      std::int64_t size = -1;
      if (automation::failed(files->get_item(automation::Variant::i4(i), file.put())) ||
          automation::failed(file->get_Name(&name)) || automation::failed(file->get_AttribFlags(&attributes)) ||
          automation::failed(file->get_Size64(&size)))
        return std::nullopt;
      // Folders, and any entry not flagged as a file, are left out; a name that comes twice keeps
      // the last size.
      if ((attributes & acIsFile) && !(attributes & acIsFolder))
        sizes[QString::fromStdU16String(name.str())] = size;
    }
    return sizes;
  } catch (const automation::AutomationError&) {
    return std::nullopt;  // the parser is not registered or cannot be loaded
  }
}

}  // namespace albryn::upload
