#include "content_hash.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <QFile>
#include <memory>
#include <vector>

namespace albryn::upload {

QByteArray ContentHash(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
  std::vector<unsigned char> buffer(1 << 20);
  for (ssize_t got; ok && (got = ::read(fd, buffer.data(), buffer.size())) != 0;)
    ok = got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), size_t(got)) == 1;
  ::close(fd);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ok || EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
  return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

}  // namespace albryn::upload
