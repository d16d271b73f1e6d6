// Puts the files named after PORT and FOLDER into FOLDER over one SFTP session with libssh to
// root@127.0.0.1:PORT (the key in $HOME/.ssh), one file after the other in writes of 240 KB with
// TCP_NODELAY, as the upload does: the measure of the library alone (bench/ssh_libraries.sh).
// Usage: put_libssh PORT FOLDER FILE...
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  ssh_session s = ssh_new();
  int port = atoi(argv[1]);
  ssh_options_set(s, SSH_OPTIONS_HOST, "127.0.0.1");
  ssh_options_set(s, SSH_OPTIONS_PORT, &port);
  ssh_options_set(s, SSH_OPTIONS_USER, "root");
  char dir[4096]; snprintf(dir, sizeof dir, "%s/.ssh", getenv("HOME")); ssh_options_set(s, SSH_OPTIONS_SSH_DIR, dir);
  int nodelay = 1;
  ssh_options_set(s, SSH_OPTIONS_NODELAY, &nodelay);
  if (ssh_connect(s) != SSH_OK || ssh_userauth_publickey_auto(s, NULL, NULL) != SSH_AUTH_SUCCESS) { fprintf(stderr, "login: %s\n", ssh_get_error(s)); return 1; }
  sftp_session f = sftp_new(s);
  if (!f || sftp_init(f) != SSH_OK) return 1;
  static char buf[240 * 1024];
  for (int i = 3; i < argc; ++i) {
    char remote[4096];
    const char* base = strrchr(argv[i], '/');
    snprintf(remote, sizeof remote, "%s%s", argv[2], base);
    sftp_file out = sftp_open(f, remote, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open(argv[i], O_RDONLY);
    if (!out || in < 0) { fprintf(stderr, "open %s\n", remote); return 1; }
    ssize_t n;
    while ((n = read(in, buf, sizeof buf)) > 0)
      if (sftp_write(out, buf, n) != n) { fprintf(stderr, "write\n"); return 1; }
    close(in);
    if (sftp_close(out) != SSH_OK) return 1;
  }
  sftp_free(f); ssh_disconnect(s); ssh_free(s);
  return 0;
}
