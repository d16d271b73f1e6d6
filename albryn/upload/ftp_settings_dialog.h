#pragma once
// The FTP control's own settings dialog: passive mode, the default port and the time limits.
#include <QDialog>

#include "ftp_settings.h"
#include "settings_store.h"

class QCheckBox;
class QSpinBox;

namespace albryn::upload {

class FtpClient;

class FtpSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FtpSettingsDialog(const FtpSettings& settings, QWidget* parent = nullptr);
  FtpSettings settings() const;

 private:
  FtpSettings base_;
  QCheckBox* passive_;
  QSpinBox* port_;
  QSpinBox* connectSeconds_;
  QSpinBox* replySeconds_;
  QSpinBox* stallSeconds_;
  QSpinBox* connections_;
};

// Shows the dialog modally and gives the control the new values when the user presses OK
// (the result tells whether it was pressed).
bool ShowSettings(FtpClient& client, QWidget* parent);
// The same, and the new values are also kept in store for the next run.
void ShowSettings(FtpClient& client, SettingsStore& store, QWidget* parent);

}  // namespace albryn::upload
