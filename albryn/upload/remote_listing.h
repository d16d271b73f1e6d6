#pragma once
// The plain files of one remote folder with their sizes, read from the server's listing (MLSD or
// LIST) by the listing parser, the component the explorer lists with.
#include <QString>
#include <map>
#include <optional>

namespace albryn::upload {

using RemoteSizes = std::map<QString, qint64>;

// The files (not folders) of listing with their sizes, the listing read for hostType (see
// ftp_system_type.h); nothing when the parser cannot be made or refuses the listing.
std::optional<RemoteSizes> ParseRemoteSizes(const QString& listing, int hostType);

}  // namespace albryn::upload
