// Puts the files named after PORT and FOLDER into FOLDER over one SFTP session with libssh2 to
// root@127.0.0.1:PORT (the key in $HOME/.ssh), one file after the other in writes of 240 KB with
// TCP_NODELAY, as the upload does: the measure of the library alone (bench/ssh_libraries.sh).
// Usage: put_libssh2 PORT FOLDER FILE...
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  libssh2_init(0);
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in a = {0};
  a.sin_family = AF_INET; a.sin_port = htons(atoi(argv[1])); a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int one = 1; setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(sock, (struct sockaddr*)&a, sizeof a)) return 1;
  LIBSSH2_SESSION* s = libssh2_session_init();
  if (libssh2_session_handshake(s, sock)) return 1;
  char pub[4096], priv[4096];
  snprintf(pub, sizeof pub, "%s/.ssh/id_ed25519.pub", getenv("HOME"));
  snprintf(priv, sizeof priv, "%s/.ssh/id_ed25519", getenv("HOME"));
  if (libssh2_userauth_publickey_fromfile(s, "root", pub, priv, "")) { char* m; libssh2_session_last_error(s, &m, NULL, 0); fprintf(stderr, "login: %s\n", m); return 1; }
  LIBSSH2_SFTP* f = libssh2_sftp_init(s);
  if (!f) return 1;
  static char buf[240 * 1024];
  for (int i = 3; i < argc; ++i) {
    char remote[4096];
    const char* base = strrchr(argv[i], '/');
    snprintf(remote, sizeof remote, "%s%s", argv[2], base);
    LIBSSH2_SFTP_HANDLE* out = libssh2_sftp_open(f, remote, LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, 0644);
    int in = open(argv[i], O_RDONLY);
    if (!out || in < 0) { fprintf(stderr, "open %s\n", remote); return 1; }
    ssize_t n;
    while ((n = read(in, buf, sizeof buf)) > 0) {
      for (ssize_t done = 0; done < n;) {
        ssize_t w = libssh2_sftp_write(out, buf + done, n - done);
        if (w < 0) { fprintf(stderr, "write %zd\n", w); return 1; }
        done += w;
      }
    }
    close(in);
    if (libssh2_sftp_close(out)) return 1;
  }
  libssh2_sftp_shutdown(f); libssh2_session_disconnect(s, "bye"); libssh2_session_free(s);
  return 0;
}
