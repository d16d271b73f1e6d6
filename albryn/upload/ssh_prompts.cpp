/*
 * Builds the host-key question and the two checks the SFTP control calls. Each check is a lambda
 * that holds the dialog services by reference, so those services must outlive the check.
 */
#include "ssh_prompts.h"

#include "shown_text.h"

namespace albryn::upload {

QString hostKeyQuestionText(const SshHostKeyQuestion& question) {
  // Every outside value passes through shown, so each stays on one line and under 200 characters.
  return "The authenticity of host " + shown(question.host) + " (port " + QString::number(question.port) +
         ") cannot be established.\r\nKey type: " + shown(question.key.type) +
         "\r\nFingerprint: " + shown(question.key.fingerprint) +
         "\r\nTrust this host and remember its key in known_hosts?";
}

SshHostKeyCheck askingHostKeyCheck(ui::DialogServices& dialogs) {
  return [&dialogs](const SshHostKeyQuestion& question) {
    // Any answer but Yes refuses the key.
    return dialogs.message(hostKeyQuestionText(question), ui::MessageIcon::Question, ui::MessageButtons::YesNo,
                           kSshCaption) == ui::Answer::Yes;
  };
}

SshPassphraseCheck askingPassphraseCheck(ui::DialogServices& dialogs) {
  return [&dialogs](const QString& keyFile) {
    return dialogs.input({"Passphrase for the SSH key " + shown(keyFile) + ":", kSshCaption, {}, true});
  };
}

}  // namespace albryn::upload
