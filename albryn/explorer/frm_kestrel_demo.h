#pragma once
// The "FTP Explorer" window: host and its encryption, user name and password, Connect, the toolbar, the remote
// folder list (sorted by a click on a column's header) with its pop-up menu and file drops,
// the status bar, Upload, Download, Stop and Exit. A thin view of FtpExplorer, which does the
// work.
#include <QDialog>
#include <memory>
#include <optional>

#include "dialog_services.h"
#include "ftp_certificate_trust.h"
#include "ftp_site_list.h"

class QComboBox;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QTreeView;
class QAbstractItemView;

namespace albryn::upload {
class FtpClient;
class SftpControl;
}

namespace albryn::explorer {

class FtpExplorer;
class ListingTable;

class FrmKestrelDemo : public QDialog {
  Q_OBJECT

 public:
  // Loads the window: site boxes from the upload panel's site, the drop-down from the saved
  // sites. Throws automation::AutomationError when a component library cannot be created.
  FrmKestrelDemo(ui::DialogServices& dialogs, const upload::FtpSite& panelSite, const upload::FtpSiteList& sites,
                 QWidget* owner = nullptr);
  ~FrmKestrelDemo() override;

  // Opens the window modally over owner; tells the user when it cannot load.
  static void Open(ui::DialogServices& dialogs, const upload::FtpSite& panelSite, const upload::FtpSiteList& sites,
                   QWidget* owner);

  FtpExplorer& explorer() { return *explorer_; }
  // The view in use (list or details).
  QAbstractItemView* listView() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildToolbar();
  void buildPopupMenu();
  void loadUrlList(const upload::FtpSite& panelSite);
  void showList();
  void showConnection(bool connected);
  // The names of the selected entries in list order: the folders (true), the files (false), or
  // all of them (nothing).
  QStringList selectedNames(std::optional<bool> folders) const;
  // The menu offers Delete File only with files selected, Remove Directory only with folders
  // and Download with anything.
  void offerCommands();
  // The status text, cut at its end to the status bar's width.
  void showStatus();
  // Double click: a folder is entered, a file downloaded to the last folder used.
  void openSelected();
  void uploadChosen();

  ui::DialogServices& dialogs_;
  const upload::FtpSiteList& sites_;
  upload::FtpCertificateTrust trust_;
  std::unique_ptr<upload::FtpClient> client_;
  std::unique_ptr<upload::SftpControl> sftp_;
  std::unique_ptr<FtpExplorer> explorer_;
  ListingTable* table_;

  QComboBox* txtFtpUrl_;
  QComboBox* cmbFtpSecurity_;
  QLineEdit* txtFtpUserName_;
  QLineEdit* txtFtpPassword_;
  QPushButton* cmdConnect_;
  QToolBar* toolbar1_;
  QStackedWidget* listViews_;
  QListView* listMode_;
  QTreeView* detailsMode_;
  QStatusBar* statusBar1_;
  QPushButton* cmdUpload_;
  QPushButton* cmdDownload_;
  QPushButton* cmdStop_;
  QPushButton* cmdQuit_;
  QMenu* mnuFTPCommands_;
  QAction* deleteFile_;
  QAction* removeDirectory_;
  QAction* download_;
  QString status_;
};

}  // namespace albryn::explorer
