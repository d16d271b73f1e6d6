/*
 * Sends one SFTP extended rename request on the session's own channel and reads back its status
 * reply. The request is framed by hand: a big-endian length, then the type byte, the request id
 * and three length-prefixed strings. The reply counts only when its type is status and it carries
 * the same id.
 */
#include "sftp_posix_rename.h"

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <QByteArray>
#include <QtEndian>

namespace albryn::upload {

namespace {

// A status reply is small; anything larger is not the answer to this request.
constexpr quint32 kLongestReply = 64 * 1024;

void appendNumber(QByteArray& packet, quint32 number) {
  const quint32 big = qToBigEndian(number);
  packet.append(reinterpret_cast<const char*>(&big), sizeof big);
}

void appendText(QByteArray& packet, const QByteArray& text) {
  appendNumber(packet, quint32(text.size()));
  packet.append(text);
}

quint32 numberAt(const QByteArray& bytes, qsizetype at) {
  return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

bool readExactly(ssh_channel channel, QByteArray& into, qsizetype size, int timeoutMs) {
  into.resize(size);
  for (qsizetype got = 0; got < size;) {
    const int read = ssh_channel_read_timeout(channel, into.data() + got, uint32_t(size - got), 0, timeoutMs);
    if (read <= 0) return false;
    got += read;
  }
  return true;
}

}  // namespace

int posixRename(sftp_session_struct* sftp, const QString& from, const QString& to, int timeoutMs) {
  // The id comes from the session's own counter, and the reply is matched against it below.
  const quint32 id = ++sftp->id_counter;
  QByteArray body;
  body.append(char(SSH_FXP_EXTENDED));
  appendNumber(body, id);
  appendText(body, "posix-rename@openssh.com");
  appendText(body, from.toUtf8());
  appendText(body, to.toUtf8());
  // The outer length counts the type byte, the id and the three strings, but not itself.
  QByteArray packet;
  appendNumber(packet, quint32(body.size()));
  packet.append(body);
  if (ssh_channel_write(sftp->channel, packet.constData(), uint32_t(packet.size())) != int(packet.size())) return -1;

  QByteArray length, reply;
  if (!readExactly(sftp->channel, length, 4, timeoutMs)) return -1;
  const quint32 size = numberAt(length, 0);
  // A status reply holds at least a type byte, the id and the code, 1 + 4 + 4 = 9 bytes. A length
  // outside 9 to 64 KiB is refused before the body is read.
  if (size < 9 || size > kLongestReply || !readExactly(sftp->channel, reply, size, timeoutMs)) return -1;
  if (quint8(reply[0]) != SSH_FXP_STATUS || numberAt(reply, 1) != id) return -1;
  const int status = int(numberAt(reply, 5));
  sftp->errnum = status;
  return status;
}

}  // namespace albryn::upload
