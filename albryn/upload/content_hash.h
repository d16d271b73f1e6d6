#pragma once
// The fingerprint of a file's bytes that the publish record keeps.
#include <QByteArray>
#include <QString>

namespace albryn::upload {

// The hex XXH3-128 of a file's bytes, empty when it cannot be read. Every file an upload sends is
// hashed on the way, so the hash must cost next to nothing beside the transfer: XXH3 reads
// gigabytes a second where SHA-256 took a third of a loopback upload's time. It only tells
// whether the user's own file changed since it was sent; nobody gains by forging a collision.
QByteArray ContentHash(const QString& path);

}  // namespace albryn::upload
