#include "ftp_site_list.h"

#include "keyring.h"

namespace albryn::upload {

namespace {

const QString kSection = QStringLiteral("ftp");
const QString kPasswordKey = QStringLiteral("FtpPassword");

// The keyring entry of a site: the same site in any slot shares it.
QString KeyringKey(const FtpSite& site) { return site.userName + '@' + site.host; }

// A site's simultaneous transfers as stored; 0 when none or not a number from 1 to 8.
int storedConnections(const QString& text) {
  bool number = false;
  const int connections = text.trimmed().toInt(&number);
  return number && connections >= 1 && connections <= kMaxConnections ? connections : 0;
}

}  // namespace

bool FtpSiteList::passwordsInKeyring() {
  return keyring_ && keyringTakesPasswords_ && keyring_->available();
}

bool FtpSiteList::keepInKeyring(const FtpSite& site) {
  using Status = secrets::Keyring::Status;
  const QString key = KeyringKey(site);
  // A password the keyring would not give (say, its unlock was dismissed) shows empty; saving
  // that row again must not remove the password it still holds.
  if (site.password.isEmpty() && unreadable_.contains(key)) return true;
  const secrets::Keyring::Answer held = keyring_->read(key);
  const bool kept = [&] {
    if (site.password.isEmpty())
      return held.status == Status::NotFound || keyring_->remove(key).status == Status::Done;
    if (held.status == Status::Done && held.secret == site.password) return true;
    if (keyring_->write(key, site.password).status != Status::Done) return false;
    const secrets::Keyring::Answer back = keyring_->read(key);
    return back.status == Status::Done && back.secret == site.password;
  }();
  if (!kept) keyringTakesPasswords_ = false;
  if (kept && !site.password.isEmpty()) held_.insert(key, site.password);
  if (kept && site.password.isEmpty()) held_.remove(key);
  return kept;
}

bool FtpSiteList::heldByKeyring(const FtpSite& site) const {
  return !site.password.isEmpty() && held_.value(KeyringKey(site)) == site.password;
}

SettingsStore::KeyTexts FtpSiteList::slotTexts(int n, const FtpSite& site) {
  const QString slot = QString::number(n);
  // The file keeps the password only when the keyring cannot, and never one the keyring holds.
  const bool inKeyring =
      !site.host.isEmpty() && ((passwordsInKeyring() && keepInKeyring(site)) || heldByKeyring(site));
  return {{"FtpUrl" + slot, site.host},
          {"FtpUserName" + slot, site.userName},
          {kPasswordKey + slot, inKeyring ? QString() : site.password},
          {"FtpUrlPath" + slot, site.remoteFolder},
          {"FtpFilePath" + slot, site.pagePath},
          {"FtpSecurity" + slot, ftpSecurityWord(site.security)},
          {"FtpConnections" + slot, site.connections > 0 ? QString::number(site.connections) : QString()}};
}

void FtpSiteList::SaveFtpSlot(int n, const FtpSite& site) { store_.write(kSection, slotTexts(n, site)); }

FtpSite FtpSiteList::LoadFtpSlot(int n) {
  const QString slot = QString::number(n);
  const auto read = [&](const QString& key) {
    return store_.find(kSection, key + slot).value_or(QString());
  };
  FtpSite site{read("FtpUrl"), read("FtpUserName"), read(kPasswordKey), read("FtpUrlPath"),
               read("FtpFilePath"),
               ftpSecurityFromWord(read("FtpSecurity")).value_or(kDefaultFtpSecurity),
               storedConnections(read("FtpConnections"))};
  if (site.host.isEmpty() || !keyring_) return site;
  if (!site.password.isEmpty()) {
    // A password still in the file: blanked there only once the keyring holds it.
    if (passwordsInKeyring() && keepInKeyring(site)) store_.write(kSection, kPasswordKey + slot, {});
  } else if (keyring_->available()) {
    const secrets::Keyring::Answer held = keyring_->read(KeyringKey(site));
    if (held.status == secrets::Keyring::Status::Done) {
      site.password = held.secret;
      if (!held.secret.isEmpty()) held_.insert(KeyringKey(site), held.secret);
    }
    if (held.status == secrets::Keyring::Status::Failed) unreadable_.insert(KeyringKey(site));
  }
  return site;
}

FtpSite FtpSiteList::LoadUrlList(const FtpSite& panel) {
  for (int n = 1; n <= kSlots; ++n) table_[size_t(n - 1)] = LoadFtpSlot(n);
  return panel.host.isEmpty() ? table_[0] : panel;
}

FtpSite FtpSiteList::SaveUrlList(const FtpSite& panel) {
  // The changed slots are written together, as one write of the file (each write of the file
  // waits for the disk); a slot that already holds its new values is left alone.
  const std::array<FtpSite, kSlots> stored = table_;
  SettingsStore::KeyTexts changed;
  const auto save = [&](int n, const FtpSite& site) {
    if (stored[size_t(n - 1)] != site) changed += slotTexts(n, site);
  };
  save(1, panel);
  int c = 0;
  for (const FtpSite& row : stored) {
    if (row.host == panel.host) continue;
    ++c;
    if (c < kSlots - 1) save(c + 1, row);
  }
  if (!changed.isEmpty()) store_.write(kSection, changed);
  const FtpSite shown = LoadUrlList(panel);
  forgetDroppedSites(stored);
  return shown;
}

void FtpSiteList::forgetDroppedSites(const std::array<FtpSite, kSlots>& before) {
  if (!passwordsInKeyring()) return;
  QStringList kept;
  for (const FtpSite& row : table_) kept << KeyringKey(row);
  for (const FtpSite& row : before)
    if (!row.host.isEmpty() && !kept.contains(KeyringKey(row))) keyring_->remove(KeyringKey(row));
}

QStringList FtpSiteList::hosts() const {
  QStringList items;
  for (const FtpSite& row : table_) items << row.host;
  return items;
}

}  // namespace albryn::upload
