#pragma once
// The fingerprint of a file's bytes that the publish record keeps.
#include <QByteArray>
#include <QString>

namespace albryn::upload {

// The hex SHA-256 of a file's bytes, empty when it cannot be read. Every file an upload sends is
// hashed, so this uses the system's crypto library, which hashes at the processor's speed (its
// SHA instructions) rather than several times slower.
QByteArray ContentHash(const QString& path);

}  // namespace albryn::upload
