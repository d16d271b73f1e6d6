/*
 * Streams the file at path through an XXH3-128 state in 1 MiB reads and returns the 16-byte digest
 * in its canonical order as 32 hex characters. A file that cannot be opened, a state that cannot
 * be made or reset, a failed read or a failed update all give an empty array, which callers tell
 * apart from a real hash.
 */
#include "content_hash.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <QFile>
#include <memory>
#include <vector>

namespace albryn::upload {

QByteArray ContentHash(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), XXH3_freeState);
  bool ok = state && XXH3_128bits_reset(state.get()) == XXH_OK;
  std::vector<char> buffer(1 << 20);
  // A read of 0 bytes ends the loop at end of file; a negative read clears ok, so the loop stops
  // and the result is empty.
  for (ssize_t got; ok && (got = ::read(fd, buffer.data(), buffer.size())) != 0;)
    ok = got > 0 && XXH3_128bits_update(state.get(), buffer.data(), size_t(got)) == XXH_OK;
  ::close(fd);
  if (!ok) return {};
  // The canonical form is the same bytes on every machine, so a record can move between them.
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state.get()));
  return QByteArray(reinterpret_cast<const char*>(canonical.digest), int(sizeof canonical.digest)).toHex();
}

}  // namespace albryn::upload
