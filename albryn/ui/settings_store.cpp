#include "settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "dialog_services.h"
#include "file_failure.h"

namespace albryn {
namespace {

QString keyPath(const QString& section, const QString& key) { return section + '/' + key; }

QString DefaultFileName() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/Albryn/Albryn.conf";
}

// Makes the file and, when missing, its folder readable by their owner only; the folder's mode
// is repaired too when repairFolder. QSettings keeps an existing file's mode when it rewrites it.
void KeepPrivate(const QString& fileName, bool repairFolder) {
  const QFileInfo info(fileName);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  QDir().mkpath(QFileInfo(info.absolutePath()).absolutePath());
  if (::mkdir(folder.constData(), 0700) != 0 && repairFolder) ::chmod(folder.constData(), 0700);
  const QByteArray file = QFile::encodeName(info.absoluteFilePath());
  const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  ::chmod(file.constData(), 0600);
}

// QSettings says only that it could not write; the likely system reason is found afterwards.
int LikelyReason(const QString& fileName) {
  const QFileInfo info(fileName);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  struct statvfs space {};
  if (::statvfs(folder.constData(), &space) == 0 && space.f_bavail == 0) return ENOSPC;
  if (::access(folder.constData(), W_OK) != 0) return errno;
  if (::access(QFile::encodeName(fileName).constData(), W_OK) != 0 && errno != ENOENT) return errno;
  return EIO;
}

}  // namespace

SettingsStore::SettingsStore() : fileName_(DefaultFileName()) { KeepPrivate(fileName_, true); }

SettingsStore::SettingsStore(QString fileName) : fileName_(std::move(fileName)) {
  KeepPrivate(fileName_, false);
}

std::optional<QString> SettingsStore::find(const QString& section, const QString& key) const {
  // QSettings objects on one file share their data within the process, so a fresh one per call
  // sees every earlier write.
  const QSettings settings(fileName_, QSettings::IniFormat);
  const QVariant value = settings.value(keyPath(section, key));
  if (!value.isValid()) return std::nullopt;
  return value.toString();
}

QString SettingsStore::read(const QString& section, const QString& key) const {
  return find(section, key).value_or(QStringLiteral("1"));
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& text) {
  return write(section, KeyTexts{{key, text}});
}

bool SettingsStore::write(const QString& section, const KeyTexts& values) {
  // The file may have been removed or loosened since the start.
  KeepPrivate(fileName_, false);
  QSettings settings(fileName_, QSettings::IniFormat);
  for (const auto& [key, text] : values) settings.setValue(keyPath(section, key), text);
  // QSettings writes through a temporary file and reports a failed write (a full disk among
  // them) as an access error, keeping the old file. A format error only says that the file as
  // read held a line it dropped: the file was written all the same.
  settings.sync();
  const bool saved = settings.status() != QSettings::AccessError;
  if (!saved && !lastWriteFailed_) reportFailure();
  lastWriteFailed_ = !saved;
  return saved;
}

void SettingsStore::reportFailure() {
  if (!dialogs_) return;
  const WriteFailure failure = FailureOfSystemError(LikelyReason(fileName_), fileName_);
  dialogs_->message(FailureText(QStringLiteral("Error Saving Settings!"), failure),
                    ui::MessageIcon::Warning);
}

bool SettingsStore::writeBool(const QString& section, const QString& key, bool value) {
  return write(section, key, BoolToStoredText(value));
}

QString BoolToStoredText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool SettingsStore::readBool(const QString& section, const QString& key, bool fallback) const {
  return StoredTextToBool(read(section, key)).value_or(fallback);
}

std::optional<bool> StoredTextToBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare("True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare("False", Qt::CaseInsensitive) == 0) return false;
  bool isNumber = false;
  const double number = t.toDouble(&isNumber);
  if (!isNumber || std::isnan(number)) return std::nullopt;
  return number != 0;
}

}  // namespace albryn
