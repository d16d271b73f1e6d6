#pragma once
// OpenSSH's posix-rename@openssh.com request: a rename that replaces an existing target in one
// step (rename(2) on the server), which the SFTP protocol's own rename refuses. libssh 0.10 has
// no call for it, so the request is sent on the SFTP session's channel and its reply read back.
// Only for a session that has no other request outstanding.
#include <QString>

struct sftp_session_struct;

namespace albryn::upload {

// The server's SFTP status (0 when renamed), or -1 when the connection failed or the reply
// did not come within timeoutMs.
int posixRename(sftp_session_struct* sftp, const QString& from, const QString& to, int timeoutMs);

}  // namespace albryn::upload
