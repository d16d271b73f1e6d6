/*
 * Builds the modal dialog that edits passive mode, the port, the three time limits and the
 * simultaneous transfers of an FtpSettings, and turns the edited widgets back into settings. The
 * constructor fills the widgets from a copy kept in base_. settings() lays the widget values over
 * that copy, so fields the dialog does not show pass through unchanged. The ShowSettings helpers
 * run the dialog and, on OK, hand the result to the client, and one of them also saves it.
 */
#include "ftp_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "caption_width.h"
#include "ftp_client.h"
#include "ftp_settings_store.h"

namespace albryn::upload {

namespace {

QSpinBox* secondsBox(int milliseconds, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(1, 3600);
  box->setSuffix(" s");
  // Whole seconds, rounded down and never below 1: 1500 ms shows as 1 s, and 400 ms also shows as
  // 1 s.
  box->setValue(qMax(1, milliseconds / 1000));
  return box;
}

}  // namespace

FtpSettingsDialog::FtpSettingsDialog(const FtpSettings& settings, QWidget* parent)
    : QDialog(parent), base_(settings) {
  setWindowTitle("Advanced FTP Settings");
  auto* form = new QFormLayout(this);
  passive_ = new QCheckBox("&Passive data connections", this);
  passive_->setChecked(settings.passive);
  form->addRow(passive_);
  port_ = new QSpinBox(this);
  port_->setRange(1, 65535);
  port_->setValue(settings.port);
  form->addRow("P&ort:", port_);
  connectSeconds_ = secondsBox(settings.connectTimeoutMs, this);
  form->addRow("&Connect time limit:", connectSeconds_);
  replySeconds_ = secondsBox(settings.replyTimeoutMs, this);
  form->addRow("&Reply time limit:", replySeconds_);
  stallSeconds_ = secondsBox(settings.dataStallTimeoutMs, this);
  form->addRow("&Stalled transfer time limit:", stallSeconds_);
  connections_ = new QSpinBox(this);
  connections_->setRange(1, kMaxConnections);
  // A stored count outside 1 to kMaxConnections shows as the nearest end, so 0 shows as 1 and 20
  // as kMaxConnections.
  connections_->setValue(qBound(1, settings.connections, kMaxConnections));
  form->addRow("Simultaneous &transfers:", connections_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  ui::FitWidthToCaption(*this);
}

FtpSettings FtpSettingsDialog::settings() const {
  FtpSettings s = base_;
  s.passive = passive_->isChecked();
  s.port = quint16(port_->value());
  // A value the user did not touch keeps its exact milliseconds.
  const auto ms = [](const QSpinBox* box, int old) {
    // Compares the box with what secondsBox showed for the old value: an old 1500 shows as 1, so
    // an untouched box returns 1500, while a box changed to 2 returns 2000.
    return box->value() == qMax(1, old / 1000) ? old : box->value() * 1000;
  };
  s.connectTimeoutMs = ms(connectSeconds_, base_.connectTimeoutMs);
  s.replyTimeoutMs = ms(replySeconds_, base_.replyTimeoutMs);
  s.dataStallTimeoutMs = ms(stallSeconds_, base_.dataStallTimeoutMs);
  s.connections = connections_->value();
  return s;
}

bool ShowSettings(FtpClient& client, QWidget* parent) {
  FtpSettingsDialog dialog(client.settings(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  client.setSettings(dialog.settings());
  return true;
}

// Saves only when the dialog was accepted, and it saves what the client holds after setSettings.
void ShowSettings(FtpClient& client, SettingsStore& store, QWidget* parent) {
  if (ShowSettings(client, parent)) SaveFtpSettings(store, client.settings());
}

}  // namespace albryn::upload
