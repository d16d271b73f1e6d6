#include "frame_ftp_upload.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "cache_folder.h"
#include "frm_ftp_session.h"
#include "ssh_prompts.h"
#include "ftp_client.h"
#include "ftp_security_box.h"
#include "ftp_settings_store.h"

namespace albryn::upload {

namespace {

// Characters that typing into a box drops.
const QString kNoQuotes = QStringLiteral("'\"");
const QString kNoQuotesOrBackslash = QStringLiteral("\"\\'");
// Laying out the full status box again takes milliseconds, longer than sending a picture on a
// fast link, so the lines of an upload are shown at most this often.
constexpr int kStatusRefreshMs = 100;
// Where the "Send only changed files" choice is remembered (on unless it was switched off).
const QString kOnlyChangedSection = QStringLiteral("ftp");
const QString kOnlyChangedKey = QStringLiteral("SendOnlyChanged");

// The status box's lines (ended by CR LF) as the text box takes them.
QString boxText(const QString& status) {
  QString text = status;
  return text.replace("\r\n", "\n");
}

}  // namespace

QString PasswordTip(const QString& note) {
  return "FTP Site User Password for Login (Example: " + kAnonymousPassword + ")." +
         (note.isEmpty() ? QString() : ' ' + note);
}

FrameFtpUpload::FrameFtpUpload(FtpClient& client, SettingsStore& store,
                               ui::DialogServices& dialogs, webgen::ResizeFunction resize,
                               std::function<UploadInput()> album, QWidget* parent)
    : QGroupBox("FTP Upload to Web Site", parent),
      client_(client),
      store_(store),
      dialogs_(dialogs),
      resize_(std::move(resize)),
      album_(std::move(album)),
      scratch_(CacheFolder()),
      sites_(store, &keyring_),
      trust_(store, dialogs) {
  setObjectName("FrameFtpUpload");
  client_.setCertificateCheck(trust_.check());
  // The keyring is not asked here: a desktop keyring that hangs would keep the window from
  // opening for the keyring's time limit. The first load of the site list asks it, and moves
  // any password still in the file there.
  // The advanced settings as the user left them at the last run.
  FtpSettings settings = LoadFtpSettings(store, client_.settings());
  settings.logFile = scratch_ + "/FtpLog.log";
  client_.setSettings(settings);
  sftp_.setHostKeyCheck(askingHostKeyCheck(dialogs_));
  sftp_.setPassphraseCheck(askingPassphraseCheck(dialogs_));
  buildControls();
  UploadHooks hooks{dialogs_, resize_, scratch_,
                    [this](bool on) { enableFtpControls(on); },
                    [this](int i, int n, const QString& path) { pictureShower_(i, n, path); },
                    [this](const QString& folder) { txtFtpUrlPath_->setText(folder); },
                    [this] { SaveUrlList(); }};
  session_ = std::make_unique<UploadSession>(client_, hooks);
  sftpSession_ = std::make_unique<UploadSession>(sftp_, hooks);
  current_ = session_.get();
  statusRefresh_ = new QTimer(this);
  statusRefresh_->setSingleShot(true);
  statusRefresh_->setInterval(kStatusRefreshMs);
  connect(statusRefresh_, &QTimer::timeout, this, &FrameFtpUpload::showStatus);
  for (UploadSession* session : {session_.get(), sftpSession_.get()})
    connect(session, &UploadSession::statusAdded, this, [this] {
      if (!statusRefresh_->isActive()) statusRefresh_->start();
    });
}

// The control may outlive the panel; it must not ask the panel's trust any more.
FrameFtpUpload::~FrameFtpUpload() { client_.setCertificateCheck({}); }

void FrameFtpUpload::buildControls() {
  auto* grid = new QGridLayout(this);
  const auto label = [&](const QString& text, const QString& tip, int row) {
    auto* l = new QLabel(text, this);
    l->setToolTip(tip);
    grid->addWidget(l, row, 0);
    return l;
  };
  const QString hostTip = "FTP URL (Example: " + kExampleHost + ").";
  txtFtpUrl_ = new QComboBox(this);
  txtFtpUrl_->setObjectName("txtFtpUrl");
  txtFtpUrl_->setEditable(true);
  txtFtpUrl_->setInsertPolicy(QComboBox::NoInsert);
  txtFtpUrl_->setToolTip(hostTip);
  label("FTP URL Path:", "FTP URL (Example: ftp://" + kExampleHost + ").", 0)->setObjectName("Label18");
  cmbFtpSecurity_ = newFtpSecurityBox(this);
  auto* hostRow = new QHBoxLayout;
  hostRow->addWidget(txtFtpUrl_, 1);
  hostRow->addWidget(cmbFtpSecurity_);
  grid->addLayout(hostRow, 0, 1);
  chkSaveURL_ = new QCheckBox(this);
  chkSaveURL_->setObjectName("chkSaveURL");
  chkSaveURL_->setChecked(true);
  chkSaveURL_->setToolTip("Auto Save URL to Drop Down List");
  grid->addWidget(chkSaveURL_, 0, 2);
  cmdSaveUrl_ = new QPushButton("Save", this);
  cmdSaveUrl_->setObjectName("cmdSaveUrl");
  cmdSaveUrl_->setToolTip("Save the entered URL Details.");
  grid->addWidget(cmdSaveUrl_, 0, 3);

  const auto box = [&](const char* name, const QString& text, const QString& tip) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    return edit;
  };
  txtFtpUrlPath_ = box("txtFtpUrlPath", "",
                       "URL File Path (Example: Incoming or Pictures/Vacation).");
  label("Ftp Upload Path:", "URL File Path (Example: Incoming).", 1)->setObjectName("Label13");
  grid->addWidget(txtFtpUrlPath_, 1, 1, 1, 3);
  const QString userTip = "FTP Site User Name for Login (Example: anonymous).";
  txtFtpUserName_ = box("txtFtpUserName", "anonymous", userTip);
  label("User Name:", userTip, 2)->setObjectName("Label19");
  grid->addWidget(txtFtpUserName_, 2, 1, 1, 3);
  const QString passwordTip = PasswordTip(passwordKeepingNote());
  txtFtpPassword_ = box("txtFtpPassword", kAnonymousPassword, passwordTip);
  txtFtpPassword_->setEchoMode(QLineEdit::Password);
  label("Password:", passwordTip, 3)->setObjectName("Label17");
  grid->addWidget(txtFtpPassword_, 3, 1, 1, 3);
  txtFilePath_ = box("txtFilePath", "", "");
  txtFilePath_->setReadOnly(true);
  label("Uploading:", "", 4)->setObjectName("Label6");
  grid->addWidget(txtFilePath_, 4, 1, 1, 3);

  cmbResizePercent_ = new QComboBox(this);
  cmbResizePercent_->setObjectName("cmbResizePercent");
  cmbResizePercent_->setEditable(true);
  cmbResizePercent_->addItems(
      {"100", "90", "80", "75", "70", "60", "50", "40", "30", "25", "20", "10"});
  cmbResizePercent_->setCurrentText("100");
  cmbResizePercent_->setToolTip("Resize Images During Upload.");
  label("% Image Size", "Resize .JPG Images During Upload.", 5);
  grid->addWidget(cmbResizePercent_, 5, 1);
  chkOnlyChanged_ = new QCheckBox("Send only changed files", this);
  chkOnlyChanged_->setObjectName("chkOnlyChanged");
  chkOnlyChanged_->setToolTip(
      "Send only the files that changed since the last upload to this folder, and offer to remove the files "
      "that are no longer in the album.");
  chkOnlyChanged_->setChecked(store_.readBool(kOnlyChangedSection, kOnlyChangedKey));
  grid->addWidget(chkOnlyChanged_, 5, 2, 1, 2);

  const auto button = [&](const char* name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
  };
  cmdBeginFtpUpload_ = button("cmdBeginFtpUpload", "&Begin FTP Upload", "");
  cmdCancelFtpUpload_ = button("cmdCancelFtpUpload", "&Cancel FTP Upload", "");
  cmdCancelFtpUpload_->setEnabled(false);
  cmdManageWebsite_ = button("cmdManageWebsite", "&Manage Website", "Open FTP Explorer Window.");
  cmdManageWebsite_->setEnabled(false);  // until the FTP explorer exists
  grid->addWidget(cmdBeginFtpUpload_, 6, 0);
  grid->addWidget(cmdCancelFtpUpload_, 6, 1);
  grid->addWidget(cmdManageWebsite_, 6, 2, 1, 2);

  lblFtpStatus_ = new QPlainTextEdit(this);
  lblFtpStatus_->setObjectName("lblFtpStatus");
  lblFtpStatus_->setReadOnly(true);
  lblFtpStatus_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lblFtpStatus_->setToolTip("FTP Operation Status: Scroll to view entire session log.");
  lblFtpStatus_->viewport()->installEventFilter(this);
  grid->addWidget(lblFtpStatus_, 7, 0, 1, 3);
  cmdFtpSessionView_ = button("cmdFtpSessionView", "...", "View FTP Session Log.");
  grid->addWidget(cmdFtpSessionView_, 7, 3);

  for (QLineEdit* edit : {txtFtpUserName_, txtFtpPassword_, txtFtpUrlPath_})
    edit->installEventFilter(this);

  connect(cmdBeginFtpUpload_, &QPushButton::clicked, this, &FrameFtpUpload::beginUpload);
  connect(cmdCancelFtpUpload_, &QPushButton::clicked, this, [this] { current_->cancel(); });
  connect(cmdSaveUrl_, &QPushButton::clicked, this, &FrameFtpUpload::saveClicked);
  connect(cmdFtpSessionView_, &QPushButton::clicked, this, &FrameFtpUpload::showSessionLog);
  connect(txtFtpUrl_, &QComboBox::activated, this, &FrameFtpUpload::siteChosen);
  connect(txtFilePath_, &QLineEdit::textChanged, this, &FrameFtpUpload::pagePathChanged);
  connect(chkOnlyChanged_, &QCheckBox::toggled, this,
          [this](bool on) { store_.writeBool(kOnlyChangedSection, kOnlyChangedKey, on); });
}

bool FrameFtpUpload::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    const QString& dropped = watched == txtFtpUrlPath_ ? kNoQuotesOrBackslash : kNoQuotes;
    // A password keeps every character: it is the server's to choose.
    if (!typed.isEmpty() && (watched == txtFtpUserName_ || watched == txtFtpUrlPath_)) {
      for (const QChar c : typed)
        if (dropped.contains(c)) return true;
    }
  }
  if (watched == lblFtpStatus_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    showSessionLog();
    return true;
  }
  return QGroupBox::eventFilter(watched, event);
}

FtpSite FrameFtpUpload::panelSite() const {
  return {txtFtpUrl_->currentText(), txtFtpUserName_->text(), txtFtpPassword_->text(),
          txtFtpUrlPath_->text(), txtFilePath_->text(), chosenFtpSecurity(*cmbFtpSecurity_)};
}

void FrameFtpUpload::showSite(const FtpSite& site) {
  txtFtpUrl_->setCurrentText(site.host);
  txtFtpUserName_->setText(site.userName);
  txtFtpPassword_->setText(site.password);
  txtFtpUrlPath_->setText(site.remoteFolder);
  txtFilePath_->setText(site.pagePath);
  showFtpSecurity(*cmbFtpSecurity_, site.security);
  if (site.connections > 0) {
    FtpSettings settings = client_.settings();
    settings.connections = site.connections;
    client_.setSettings(settings);
  }
}

void FrameFtpUpload::LoadUrlList() { showSiteList(sites_.LoadUrlList(panelSite())); }

// Saving loads the list again itself (each load asks the keyring for every saved password).
// The site keeps the simultaneous transfers in force: the advanced settings show and change
// them, and the site brings them back when it is chosen.
void FrameFtpUpload::SaveUrlList() {
  if (!chkSaveURL_->isChecked()) return;
  FtpSite site = panelSite();
  site.connections = client_.settings().connections;
  showSiteList(sites_.SaveUrlList(site));
}

void FrameFtpUpload::showSiteList(const FtpSite& shown) {
  sitesLoaded_ = true;
  txtFtpUrl_->clear();
  txtFtpUrl_->addItems(sites_.hosts());
  showSite(shown);
  refreshPasswordTip();
}

QString FrameFtpUpload::passwordKeepingNote() {
  if (!sitesLoaded_) return {};
  return sites_.passwordsInKeyring()
             ? QStringLiteral("The password is kept in the desktop keyring.")
             : QStringLiteral(
                   "No desktop keyring is available, so the password is kept in Albryn's settings "
                   "file, readable only by you.");
}

void FrameFtpUpload::refreshPasswordTip() {
  for (QWidget* control : {static_cast<QWidget*>(txtFtpPassword_), findChild<QWidget*>("Label17")})
    if (!control->toolTip().isEmpty()) control->setToolTip(PasswordTip(passwordKeepingNote()));
}

void FrameFtpUpload::prepare(const QString& genhtml) {
  LoadUrlList();
  if (txtFtpUrl_->currentText().isEmpty()) showSite(sites_.LoadFtpSlot(1));
  // The entry holds a wildcard pattern ("*.html") until a page has been generated.
  const QString lower = genhtml.toLower();
  txtFilePath_->setText(lower.endsWith("*.html") || lower.endsWith("*.htm") ? QString() : genhtml);
}

void FrameFtpUpload::saveClicked() {
  focusSink_();
  if (chkSaveURL_->isChecked()) return SaveUrlList();
  chkSaveURL_->setChecked(true);
  SaveUrlList();
  chkSaveURL_->setChecked(false);
}

void FrameFtpUpload::siteChosen(int item) {
  if (item < 0 || item >= FtpSiteList::kSlots || txtFtpUrl_->itemText(item).isEmpty()) return;
  FtpSite chosen = sites_.FtpUrlTable()[size_t(item)];
  chosen.pagePath = txtFilePath_->text();
  showSite(chosen);
}

void FrameFtpUpload::beginUpload() {
  UploadInput input = album_ ? album_() : UploadInput{};
  const FtpSite site = panelSite();
  input.host = site.host;
  input.userName = site.userName;
  input.password = site.password;
  input.security = site.security;
  input.remoteFolder = site.remoteFolder;
  input.pagePath = site.pagePath;
  input.resizePercent = cmbResizePercent_->currentText();
  input.onlyChanged = chkOnlyChanged_->isChecked();
  input.removed = input.onlyChanged ? UploadInput::Removed::Ask : UploadInput::Removed::Keep;
  // A click while an upload runs goes to the running session, which says to wait.
  if (!current_->running()) {
    current_ = input.security == FtpSecurity::Sftp ? sftpSession_.get() : session_.get();
    sftp_.setSettings(client_.settings());  // the advanced settings as the user left them
  }
  current_->begin(input);
}

void FrameFtpUpload::showStatus() {
  statusRefresh_->stop();
  lblFtpStatus_->setPlainText(boxText(current_->statusText()));
}

void FrameFtpUpload::enableFtpControls(bool enabled) {
  if (enabled) showStatus();  // the session's last lines, before the user looks
  windowEnabler_(enabled);
  cmdBeginFtpUpload_->setEnabled(enabled);
  cmdCancelFtpUpload_->setEnabled(!enabled);
  // "&Manage Website" gets back the state it had, since it may not be available at all.
  if (!enabled) manageWasEnabled_ = cmdManageWebsite_->isEnabled();
  cmdManageWebsite_->setEnabled(enabled && manageWasEnabled_);
  // The disabled Begin button must not keep the focus while the upload runs.
  if (!enabled) focusSink_();
}

QString FrameFtpUpload::pagePath() const { return txtFilePath_->text(); }

void FrameFtpUpload::setPagePath(const QString& path) { txtFilePath_->setText(path); }

void FrameFtpUpload::showSessionLog() {
  if (statusRefresh_->isActive()) showStatus();
  FrmFtpSession log(txtFtpUrl_->currentText(), lblFtpStatus_->toPlainText(), this);
  log.exec();
}

}  // namespace albryn::upload
