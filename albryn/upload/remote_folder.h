#pragma once
// The remote folder of an upload as the segments to make and enter from the login folder.
#include <QString>
#include <QStringList>

namespace albryn::upload {

// The segments of folder (in its normal form, "/pics/2000/") to make and enter one by one,
// starting from the login folder: the folder box names a folder relative to the login folder.
// A folder written with the login folder in front ("/home/ann/pics/" when the server reported
// "/home/ann" after login) names the same folder as "pics", so that prefix is dropped instead of
// being made again inside the login folder. Empty segments ("//") are skipped. loginFolder is
// the folder the server reported after login, empty when it reported none.
QStringList RemoteFolderSegments(const QString& folder, const QString& loginFolder);

}  // namespace albryn::upload
