#pragma once
// The saved FTP sites: 15 slots in the settings section "ftp", slot 1 the site used last.
// Slot n keeps "FtpUrl" n, "FtpUserName" n, "FtpPassword" n, "FtpUrlPath" n and "FtpFilePath" n;
// a missing key reads as empty.
//
// With a desktop keyring the passwords live there, one entry per site under the key user@host
// (so the entry follows the site when it moves to another slot), and "FtpPassword" n is kept
// empty. A password found in the file when its slot is loaded is moved: written to the keyring,
// read back, and only then blanked in the file. Without a keyring, or once it refuses a
// password, the passwords stay in the file as plain text (the file is readable by its owner
// only).
//
// Beside them "FtpSecurity" n holds the site's encryption as a word (see ftp_security.h); a
// missing or unknown word reads as the default, "TLS if available". "FtpConnections" n holds the
// simultaneous transfers chosen for the site (1 to 8); missing, the advanced settings' number
// holds.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

#include "ftp_security.h"
#include "ftp_settings.h"
#include "settings_store.h"

namespace albryn::secrets {
class Keyring;
}

namespace albryn::upload {

// The keyring service the site passwords are kept under.
inline const QString kKeyringService = QStringLiteral("Albryn FTP");

// The five values of one site, as the upload panel shows them, its encryption and the number of
// simultaneous transfers chosen for it (0: none chosen).
struct FtpSite {
  QString host, userName, password, remoteFolder, pagePath;
  FtpSecurity security = kDefaultFtpSecurity;
  int connections = 0;
  bool operator==(const FtpSite&) const = default;
};

class FtpSiteList {
 public:
  static constexpr int kSlots = 15;

  // Without a keyring the passwords are kept in the file.
  explicit FtpSiteList(SettingsStore& store, secrets::Keyring* keyring = nullptr)
      : store_(store), keyring_(keyring) {}

  // Whether passwords saved now go to the desktop keyring.
  bool passwordsInKeyring();

  void SaveFtpSlot(int n, const FtpSite& site);
  FtpSite LoadFtpSlot(int n);

  // Reads every slot into FtpUrlTable. Returns what the panel shows afterwards: its own values
  // when its host is not empty, else slot 1's.
  FtpSite LoadUrlList(const FtpSite& panel);
  // Puts the panel's site in slot 1 and the other sites of the table (as loaded last, each
  // host once, in their order) in slots 2 to 14; slot 15 is never written. Then LoadUrlList.
  FtpSite SaveUrlList(const FtpSite& panel);

  // Rows 1 to 15 at positions 0 to 14.
  const std::array<FtpSite, kSlots>& FtpUrlTable() const { return table_; }
  // The hosts of the rows, empty ones included: the drop-down's 15 items.
  QStringList hosts() const;
  // The settings the list is kept in.
  SettingsStore& store() const { return store_; }

 private:
  // The keys and texts of slot n holding the site, its password moved to the keyring if it can.
  SettingsStore::KeyTexts slotTexts(int n, const FtpSite& site);
  // Keeps the site's password in the keyring (an empty one removes the entry) and reads it
  // back; false, and no more keyring for this run, when the keyring does not take it.
  bool keepInKeyring(const FtpSite& site);
  // Whether the keyring was seen to hold this site's password as it is now.
  bool heldByKeyring(const FtpSite& site) const;
  // Removes the entries of sites that the table no longer lists.
  void forgetDroppedSites(const std::array<FtpSite, kSlots>& before);

  SettingsStore& store_;
  secrets::Keyring* keyring_;
  bool keyringTakesPasswords_ = true;
  // The keyring keys (user@host) whose password could not be read this run.
  QSet<QString> unreadable_;
  // The passwords the keyring was seen to hold this run, by keyring key: they never go to the
  // file, even once the keyring stops answering (locked, or too slow).
  QHash<QString, QString> held_;
  std::array<FtpSite, kSlots> table_;
};

}  // namespace albryn::upload
