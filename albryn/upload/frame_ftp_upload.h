#pragma once
// The upload panel "FTP Upload to Web Site": the site fields with their saved-site drop-down,
// the picture size, Begin and Cancel, the status box with its session log window, and
// "&Manage Website" (disabled until the FTP explorer exists).
#include <QGroupBox>
#include <functional>
#include <memory>

#include "dialog_services.h"
#include "ftp_certificate_trust.h"
#include "ftp_site_list.h"
#include "keyring.h"
#include "thumbnails.h"
#include "sftp_control.h"
#include "upload_session.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace albryn::upload {

class FtpClient;

// The example host of the tool tips and the anonymous password the panel starts with.
inline const QString kExampleHost = QStringLiteral("ftp.example.com");
inline const QString kAnonymousPassword = QStringLiteral("guest@example.com");

// The password box's tool tip, ended by the note where saved passwords are kept (if any).
QString PasswordTip(const QString& note);

class FrameFtpUpload : public QGroupBox {
  Q_OBJECT

 public:
  // album gives the generation's records, output location, backgrounds, sound and options at
  // the moment Begin is pressed; the panel adds its own fields.
  FrameFtpUpload(FtpClient& client, SettingsStore& store, ui::DialogServices& dialogs,
                 webgen::ResizeFunction resize, std::function<UploadInput()> album,
                 QWidget* parent = nullptr);
  ~FrameFtpUpload() override;

  // Prepares the panel when step 5 opens it; genhtml is the path bag's "genhtml" entry.
  void prepare(const QString& genhtml);
  // The main window's own part of enabling for a transfer (its buttons and menus, and its
  // preview box back to the logo).
  void setWindowEnabler(std::function<void(bool)> enable) { windowEnabler_ = std::move(enable); }
  // Where the keyboard focus goes after "Save" and when an upload starts (the window's focus sink).
  void setFocusSink(std::function<void()> sink) { focusSink_ = std::move(sink); }
  // Shows the picture being sent (index from 0 of count) in the main window.
  void setPictureShower(std::function<void(int index, int count, const QString& path)> show) {
    pictureShower_ = std::move(show);
  }
  // The "Uploading:" box: the generated page the upload sends.
  QString pagePath() const;
  void setPagePath(const QString& path);
  // Where the shrunk copies of the pictures go (the per-user cache folder by default).
  void setScratchFolder(const QString& folder) { scratch_ = folder; }

  // The sentence that ends the password's tool tip: where saved passwords are kept. Empty
  // until the site list was first loaded, so that nothing asks the keyring before.
  QString passwordKeepingNote();

  // The session of the running or last upload (FTP or SFTP).
  UploadSession& session() { return *current_; }
  FtpSiteList& sites() { return sites_; }
  // The panel's five site values and the site's encryption.
  FtpSite panelSite() const;
  void showSite(const FtpSite& site);

  void LoadUrlList();
  void SaveUrlList();

  // Opens the session log window with the status box's text.
  void showSessionLog();

 Q_SIGNALS:
  void pagePathChanged(const QString& path);

 private:
  void buildControls();
  void beginUpload();
  void saveClicked();
  void siteChosen(int item);
  void enableFtpControls(bool enabled);
  // Brings the password's tool tip up to date, unless tool tips are switched off.
  void refreshPasswordTip();
  // Fills the site box from the loaded list and shows the given site.
  void showSiteList(const FtpSite& shown);
  // Shows the session's status text in the status box.
  void showStatus();
  bool eventFilter(QObject* watched, QEvent* event) override;

  FtpClient& client_;
  SettingsStore& store_;
  ui::DialogServices& dialogs_;
  webgen::ResizeFunction resize_;
  std::function<UploadInput()> album_;
  std::function<void(bool)> windowEnabler_ = [](bool) {};
  std::function<void()> focusSink_ = [] {};
  std::function<void(int, int, const QString&)> pictureShower_ = [](int, int, const QString&) {};
  QString scratch_;
  secrets::Keyring keyring_{kKeyringService};
  FtpSiteList sites_;
  bool sitesLoaded_ = false;  // LoadUrlList ran (and asked the keyring)
  FtpCertificateTrust trust_;
  std::unique_ptr<UploadSession> session_;
  // SFTP sites go through a control and session of their own; current_ is the one of the
  // running or last upload.
  SftpControl sftp_;
  std::unique_ptr<UploadSession> sftpSession_;
  UploadSession* current_ = nullptr;

  QComboBox* txtFtpUrl_;
  QComboBox* cmbFtpSecurity_;
  QCheckBox* chkSaveURL_;
  QPushButton* cmdSaveUrl_;
  QLineEdit* txtFtpUrlPath_;
  QLineEdit* txtFtpUserName_;
  QLineEdit* txtFtpPassword_;
  QLineEdit* txtFilePath_;
  QComboBox* cmbResizePercent_;
  QCheckBox* chkOnlyChanged_;
  QPushButton* cmdBeginFtpUpload_;
  QPushButton* cmdCancelFtpUpload_;
  QPushButton* cmdManageWebsite_;
  bool manageWasEnabled_ = false;
  QPlainTextEdit* lblFtpStatus_;
  QTimer* statusRefresh_;
  QPushButton* cmdFtpSessionView_;
};

}  // namespace albryn::upload
