#pragma once
// The window's answers to the SFTP control's questions, through the dialog services: a host key
// seen for the first time is shown with its type and SHA-256 fingerprint and trusted only when
// the user says so; a key file's passphrase is asked in a box that hides it.
#include "dialog_services.h"
#include "sftp_control.h"

namespace albryn::upload {

inline const QString kSshCaption = QStringLiteral("Albryn SFTP Security");

QString hostKeyQuestionText(const SshHostKeyQuestion& question);
SshHostKeyCheck askingHostKeyCheck(ui::DialogServices& dialogs);
SshPassphraseCheck askingPassphraseCheck(ui::DialogServices& dialogs);

}  // namespace albryn::upload
