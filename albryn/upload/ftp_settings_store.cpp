/*
 * Reads and writes the advanced FTP settings in the "ftp" settings section, keeping the three time
 * limits as whole seconds. LoadFtpSettings starts from the given defaults and replaces a value
 * only when its stored text parses and lies in range. SaveFtpSettings writes all six keys back in
 * a single write.
 */
#include "ftp_settings_store.h"

namespace albryn::upload {

namespace {

const QString kSection = QStringLiteral("ftp");

// The stored whole number when it lies within [low, high].
std::optional<int> storedNumber(const SettingsStore& store, const QString& key, int low, int high) {
  const auto text = store.find(kSection, key);
  if (!text) return std::nullopt;
  bool ok = false;
  const int value = text->trimmed().toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

void loadSeconds(const SettingsStore& store, const QString& key, int& milliseconds) {
  // The 1 to 3600 range matches the dialog's seconds boxes, and a value outside it leaves the
  // default milliseconds in place.
  if (const auto seconds = storedNumber(store, key, 1, 3600)) milliseconds = *seconds * 1000;
}

}  // namespace

FtpSettings LoadFtpSettings(const SettingsStore& store, FtpSettings defaults) {
  FtpSettings s = defaults;
  if (const auto port = storedNumber(store, "FtpPort", 1, 65535)) s.port = quint16(*port);
  if (const auto passive = store.find(kSection, "FtpPassive"))
    s.passive = StoredTextToBool(*passive).value_or(s.passive);
  loadSeconds(store, "FtpConnectSeconds", s.connectTimeoutMs);
  loadSeconds(store, "FtpReplySeconds", s.replyTimeoutMs);
  loadSeconds(store, "FtpStallSeconds", s.dataStallTimeoutMs);
  // Unlike the other keys, this ignores defaults.connections: a missing or out-of-range value
  // gives kDefaultConnections, for example 3 even when defaults holds 1.
  s.connections = storedNumber(store, "FtpConnections", 1, kMaxConnections).value_or(kDefaultConnections);
  return s;
}

void SaveFtpSettings(SettingsStore& store, const FtpSettings& settings) {
  // Rounds down to whole seconds, at least 1, as the dialog does: 1500 ms is saved as "1" and
  // loads back as 1000 ms.
  const auto seconds = [](int ms) { return QString::number(qMax(1, ms / 1000)); };
  // One write of the file for all six.
  store.write(kSection, SettingsStore::KeyTexts{
                            {"FtpPort", QString::number(settings.port)},
                            {"FtpPassive", BoolToStoredText(settings.passive)},
                            {"FtpConnectSeconds", seconds(settings.connectTimeoutMs)},
                            {"FtpReplySeconds", seconds(settings.replyTimeoutMs)},
                            {"FtpStallSeconds", seconds(settings.dataStallTimeoutMs)},
                            {"FtpConnections", QString::number(settings.connections)}});
}

}  // namespace albryn::upload
