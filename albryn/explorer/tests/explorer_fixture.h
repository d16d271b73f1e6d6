#pragma once
// An explorer on its own FTP control with scripted dialogs, the three component libraries
// registered in the test's class registry, and a real server of either kind.
#include <QDir>
#include <QFile>
#include <memory>
#include <optional>

#include "ftp_client.h"
#include "ftp_explorer.h"
#include "ftp_test_servers.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

namespace explorer_test {

using namespace albryn;
using namespace albryn::upload::testing;

inline void registerLibraries() {
  for (const char* library : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY})
    albryn::testing::registerComponentLibrary(library);
}

inline QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

// A folder (or file, when bytes are given) under root; open to every user, so that vsftpd's
// anonymous user may rename and delete inside it.
inline void make(const QString& root, const QString& relative, const QByteArray* bytes = nullptr) {
  const QString path = QDir(root).absoluteFilePath(relative);
  if (bytes) {
    writeFile(path, *bytes);
  } else {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
  }
}

struct Explorer {
  upload::FtpClient client;
  ui::ScriptedDialogServices dialogs;
  std::unique_ptr<explorer::FtpExplorer> explorer;

  Explorer() {
    upload::FtpSettings limits;
    limits.connectTimeoutMs = 5000;
    limits.replyTimeoutMs = 5000;
    limits.dataStallTimeoutMs = 5000;
    client.setSettings(limits);
    explorer = std::make_unique<explorer::FtpExplorer>(client, dialogs);
  }
  explorer::FtpExplorer* operator->() { return explorer.get(); }

  // The entries the list shows.
  QVector<explorer::ListingRow> rows() const {
    QVector<explorer::ListingRow> out;
    for (int i = 0; i < explorer->listing().size(); ++i) out << explorer->listing().row(i);
    return out;
  }
  QStringList names() const {
    QStringList out;
    for (const auto& row : rows()) out << row.name;
    return out;
  }
  std::optional<explorer::ListingRow> row(const QString& name) const {
    for (const auto& row : rows())
      if (row.name == name) return row;
    return std::nullopt;
  }
  QString keyOf(const QString& name) const {
    const auto r = row(name);
    return r ? r->key : QString();
  }
  QStringList messageTexts() const {
    QStringList out;
    for (const auto& m : dialogs.messages()) out << m.text;
    return out;
  }
};

// The commands a server received from the n-th on, arguments kept.
inline QStringList since(const QStringList& commands, qsizetype n) { return commands.mid(n); }

}  // namespace explorer_test
