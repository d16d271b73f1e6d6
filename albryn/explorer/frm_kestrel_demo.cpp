/*
 * Builds the FTP Explorer dialog and passes its controls' actions to an FtpExplorer, which runs
 * the session; the dialog only shows what the explorer reports. The constructor gives the explorer
 * one FTP client and one SFTP control, builds the widgets, fills the site boxes, then connects the
 * explorer's status, list, connection and working signals to the views. A list view and a details
 * tree share one ListingTable model and one selection model inside a stacked widget, so selection,
 * menu commands and double clicks read the same rows whichever view shows. Open runs the window
 * modally and stores its geometry once it closes.
 */
#include "frm_kestrel_demo.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>

#include "automation/dispatch.h"
#include "cache_folder.h"
#include "ftp_client.h"
#include "ftp_explorer.h"
#include "ftp_security_box.h"
#include "listing_table.h"
#include "sftp_control.h"
#include "ssh_prompts.h"
#include "window_geometry.h"

namespace albryn::explorer {

namespace {

const QString kExampleHost = QStringLiteral("ftp.example.com");
const QString kAnonymousPassword = QStringLiteral("guest@example.com");
// The key under which the window's geometry is restored and stored.
const QString kGeometryKey = QStringLiteral("FTP Explorer");

}  // namespace

FrmKestrelDemo::FrmKestrelDemo(ui::DialogServices& dialogs, const upload::FtpSite& panelSite,
                               const upload::FtpSiteList& sites, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      sites_(sites),
      trust_(sites.store(), dialogs),
      client_(std::make_unique<upload::FtpClient>()),
      sftp_(std::make_unique<upload::SftpControl>()) {
  setObjectName("frmKestrelDemo");
  setWindowTitle("FTP Explorer");
  // The settings, with their log file, are copied to both controls, so FTP and SFTP sessions log
  // to the same file.
  upload::FtpSettings settings = client_->settings();
  settings.logFile = CacheFolder() + "/TernLog.log";
  client_->setSettings(settings);
  client_->setCertificateCheck(trust_.check());
  sftp_->setSettings(settings);
  sftp_->setHostKeyCheck(upload::askingHostKeyCheck(dialogs_));
  sftp_->setPassphraseCheck(upload::askingPassphraseCheck(dialogs_));
  // explorer_ keeps pointers to *client_ and *sftp_; it is declared after them, so it is destroyed
  // first.
  explorer_ = std::make_unique<FtpExplorer>(*client_, dialogs_);
  explorer_->setSftpControl(*sftp_);
  table_ = new ListingTable(this);
  // buildControls must come before loadUrlList, which fills the boxes it creates, and before the
  // connection to cmdStop_ below.
  buildControls();
  loadUrlList(panelSite);
  connect(explorer_.get(), &FtpExplorer::statusChanged, this, [this](const QString& text) {
    // The full text is kept so that resizeEvent can cut it again to a new width; repaint paints it
    // at once, because SetStatus runs inside the control's events and processes none.
    status_ = text;
    showStatus();
    statusBar1_->repaint();
  });
  connect(explorer_.get(), &FtpExplorer::listChanged, this, &FrmKestrelDemo::showList);
  connect(explorer_.get(), &FtpExplorer::connectionChanged, this, &FrmKestrelDemo::showConnection);
  connect(explorer_.get(), &FtpExplorer::workingChanged, cmdStop_, &QPushButton::setEnabled);
  // Before any connection the listing is empty, so the window starts with an empty list in the
  // chosen view.
  showList();
  // The described size is where the window starts and the smallest it gets; the list takes
  // what the user adds.
  setMinimumSize(sizeHint());
  resize(sizeHint());
  // Restored after the default size is set, so a saved geometry wins over it.
  ui::RestoreWindowGeometry(*this, sites_.store(), kGeometryKey);
}

FrmKestrelDemo::~FrmKestrelDemo() = default;

void FrmKestrelDemo::Open(ui::DialogServices& dialogs, const upload::FtpSite& panelSite,
                          const upload::FtpSiteList& sites, QWidget* owner) {
  // Construction can throw AutomationError; the user is told and no window is shown.
  std::unique_ptr<FrmKestrelDemo> window;
  try {
    window = std::make_unique<FrmKestrelDemo>(dialogs, panelSite, sites, owner);
  } catch (const automation::AutomationError& e) {
    dialogs.message("The FTP Explorer cannot start: " + QString::fromStdU16String(e.description().str()),
                    ui::MessageIcon::Critical, ui::MessageButtons::Ok, "Error");
    return;
  }
  window->exec();
  // Runs after exec returns, while the window still exists.
  ui::StoreWindowGeometry(*window, sites.store(), kGeometryKey);
}

void FrmKestrelDemo::buildControls() {
  auto* grid = new QGridLayout(this);
  const auto label = [&](const QString& text, const QString& tip, int row) {
    auto* l = new QLabel(text, this);
    l->setToolTip(tip);
    grid->addWidget(l, row, 0);
  };
  txtFtpUrl_ = new QComboBox(this);
  txtFtpUrl_->setObjectName("txtFtpUrl");
  txtFtpUrl_->setEditable(true);
  const QString urlTip = "FTP URL (Example: " + kExampleHost + ").";
  txtFtpUrl_->setToolTip(urlTip);
  label("FTP URL:", urlTip, 0);
  cmbFtpSecurity_ = upload::newFtpSecurityBox(this);
  auto* hostRow = new QHBoxLayout;
  hostRow->addWidget(txtFtpUrl_, 1);
  hostRow->addWidget(cmbFtpSecurity_);
  grid->addLayout(hostRow, 0, 1);

  // The apostrophe and the double quote are never typed into the user name box; a password
  // keeps every character.
  auto* noQuotes = new QRegularExpressionValidator(QRegularExpression("[^'\"]*"), this);
  const auto box = [&](const char* name, const QString& text, const QString& tip, int row, const QString& caption) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    edit->setValidator(noQuotes);
    label(caption, tip, row);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  txtFtpUserName_ = box("txtFtpUserName", "anonymous", "FTP Site User Name for Login (Example: anonymous).", 1,
                        "User Name:");
  txtFtpPassword_ = box("txtFtpPassword", kAnonymousPassword,
                        "FTP Site User Password for Login (Example: " + kAnonymousPassword + ").", 2, "Password:");
  txtFtpPassword_->setValidator(nullptr);
  txtFtpPassword_->setEchoMode(QLineEdit::Password);

  cmdConnect_ = new QPushButton("&Connect", this);
  cmdConnect_->setObjectName("cmdConnect");
  grid->addWidget(cmdConnect_, 0, 2);
  // The encryption is set before each connect; setSecurity ignores it while connected or working.
  connect(cmdConnect_, &QPushButton::clicked, this, [this] {
    explorer_->setSecurity(upload::chosenFtpSecurity(*cmbFtpSecurity_));
    explorer_->connectClicked(txtFtpUrl_->currentText(), txtFtpUserName_->text(), txtFtpPassword_->text());
  });
  connect(txtFtpUrl_, &QComboBox::activated, this, [this](int item) {
    // Items were added in the site table's order, so the item index picks the matching site: item
    // 2 is the third saved site.
    const upload::FtpSite& site = sites_.FtpUrlTable().at(item);
    txtFtpUrl_->setEditText(site.host);
    txtFtpUserName_->setText(site.userName);
    txtFtpPassword_->setText(site.password);
    upload::showFtpSecurity(*cmbFtpSecurity_, site.security);
  });

  buildToolbar();
  grid->addWidget(toolbar1_, 3, 0, 1, 3);

  listViews_ = new QStackedWidget(this);
  listMode_ = new QListView(this);
  listMode_->setObjectName("ListView1");
  listMode_->setViewMode(QListView::ListMode);
  listMode_->setFlow(QListView::TopToBottom);
  listMode_->setWrapping(true);
  listMode_->setResizeMode(QListView::Adjust);
  listMode_->setUniformItemSizes(true);
  listMode_->setLayoutMode(QListView::Batched);
  detailsMode_ = new QTreeView(this);
  detailsMode_->setObjectName("ListView1Details");
  detailsMode_->setRootIsDecorated(false);
  detailsMode_->setUniformRowHeights(true);
  detailsMode_->setAllColumnsShowFocus(true);
  // A click on a column's header sorts by it; until then the server's order shows.
  detailsMode_->header()->setSortIndicator(-1, Qt::AscendingOrder);
  detailsMode_->setSortingEnabled(true);
  // Both views take the same model and settings; their viewports send drag and drop events to
  // eventFilter.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(listMode_), static_cast<QAbstractItemView*>(detailsMode_)}) {
    view->setModel(table_);
    view->setToolTip("FTP Directory List");
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setIconSize(QSize(16, 16));
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(this);
    listViews_->addWidget(view);
    connect(view, &QAbstractItemView::doubleClicked, this, &FrmKestrelDemo::openSelected);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { mnuFTPCommands_->popup(view->viewport()->mapToGlobal(at)); });
  }
  // Sharing the list's selection model keeps the selection when the view changes, and lets
  // selectedNames and openSelected read listMode_ alone.
  detailsMode_->setSelectionModel(listMode_->selectionModel());
  // One connection is enough, since both views use this selection model.
  connect(listMode_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FrmKestrelDemo::offerCommands);
  listViews_->setMinimumSize(560, 300);
  grid->addWidget(listViews_, 4, 0, 1, 3);
  grid->setRowStretch(4, 1);
  buildPopupMenu();

  statusBar1_ = new QStatusBar(this);
  statusBar1_->setObjectName("StatusBar1");
  statusBar1_->setToolTip("FTP Status Messages");
  statusBar1_->setSizeGripEnabled(false);
  grid->addWidget(statusBar1_, 5, 0, 1, 3);

  cmdUpload_ = new QPushButton("&Upload...", this);
  cmdUpload_->setObjectName("cmdUpload");
  cmdUpload_->setToolTip("Upload files into the folder shown (or drop them on the list).");
  connect(cmdUpload_, &QPushButton::clicked, this, &FrmKestrelDemo::uploadChosen);
  cmdDownload_ = new QPushButton("D&ownload...", this);
  cmdDownload_->setObjectName("cmdDownload");
  cmdDownload_->setToolTip("Download the selected files and folders into a local folder.");
  connect(cmdDownload_, &QPushButton::clicked, this, [this] { explorer_->download(selectedNames(std::nullopt), true); });
  cmdStop_ = new QPushButton("&Stop", this);
  cmdStop_->setObjectName("cmdStop");
  cmdStop_->setToolTip("Stop the running transfer (Esc).");
  // Enabled only while the explorer reports work through workingChanged.
  cmdStop_->setEnabled(false);
  connect(cmdStop_, &QPushButton::clicked, explorer_.get(), &FtpExplorer::stop);
  cmdQuit_ = new QPushButton("E&xit", this);
  cmdQuit_->setObjectName("cmdQuit");
  // close goes through closeEvent, which may refuse while a command runs.
  connect(cmdQuit_, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdUpload_);
  buttons->addWidget(cmdDownload_);
  buttons->addStretch();
  buttons->addWidget(cmdStop_);
  grid->addLayout(buttons, 6, 0, 1, 2);
  grid->addWidget(cmdQuit_, 6, 2);
  // Last, because it reads cmdDownload_ and the menu actions, which must already exist.
  offerCommands();
}

void FrmKestrelDemo::buildToolbar() {
  toolbar1_ = new QToolBar(this);
  toolbar1_->setObjectName("Toolbar1");
  const auto button = [&](const QString& key, QStyle::StandardPixmap picture, const QString& description,
                          const QString& tip, auto command) {
    QAction* action = toolbar1_->addAction(style()->standardIcon(picture), tip);
    action->setObjectName(key);
    action->setToolTip(tip);
    action->setStatusTip(description);
    // The explorer is the receiver, so these actions stop when it is destroyed.
    connect(action, &QAction::triggered, explorer_.get(), command);
  };
  button("CDUP", QStyle::SP_FileDialogToParent, "move up one level", "Up one level", [this] { explorer_->goUp(); });
  button("MD", QStyle::SP_FileDialogNewFolder, "Create Directory", "Create new Folder", [this] { explorer_->makeFolder(); });
  // The style change repopulates the list; listChanged then makes showList switch to the matching
  // view.
  button("List", QStyle::SP_FileDialogListView, "List", "List", [this] { explorer_->setViewStyle(kListView); });
  button("Details", QStyle::SP_FileDialogDetailedView, "Details", "Details",
         [this] { explorer_->setViewStyle(kDetailsView); });
}

void FrmKestrelDemo::buildPopupMenu() {
  mnuFTPCommands_ = new QMenu("FTPCommands", this);
  mnuFTPCommands_->setObjectName("mnuFTPCommands");
  // Delete takes only selected files, Remove Directory only folders, Rename and Download
  // everything selected.
  deleteFile_ = mnuFTPCommands_->addAction("Delete File", this, [this] { explorer_->deleteFiles(selectedNames(false)); });
  mnuFTPCommands_->addAction("Rename File", this,
                             [this] { explorer_->renameFiles(selectedNames(std::nullopt)); });
  download_ = mnuFTPCommands_->addAction("Download...", this,
                                         [this] { explorer_->download(selectedNames(std::nullopt), true); });
  mnuFTPCommands_->addSeparator();
  removeDirectory_ =
      mnuFTPCommands_->addAction("Remove Directory", this, [this] { explorer_->removeFolders(selectedNames(true)); });
  mnuFTPCommands_->addAction("Refresh Directory", this, [this] { explorer_->refresh(); });
}

void FrmKestrelDemo::loadUrlList(const upload::FtpSite& panelSite) {
  txtFtpUrl_->clear();
  const auto& table = sites_.FtpUrlTable();
  for (const upload::FtpSite& site : table) txtFtpUrl_->addItem(site.host);
  // A panel site with no host shows the first saved site instead.
  const upload::FtpSite& shown = panelSite.host.isEmpty() ? table.front() : panelSite;
  txtFtpUrl_->setEditText(shown.host);
  txtFtpUserName_->setText(shown.userName);
  txtFtpPassword_->setText(shown.password);
  upload::showFtpSecurity(*cmbFtpSecurity_, shown.security);
}

QAbstractItemView* FrmKestrelDemo::listView() const {
  return explorer_->viewStyle() == kDetailsView ? static_cast<QAbstractItemView*>(detailsMode_) : listMode_;
}

void FrmKestrelDemo::showList() {
  // The column width is set again each time the details view shows.
  table_->setListing(explorer_->listing());
  const bool details = explorer_->viewStyle() == kDetailsView;
  listViews_->setCurrentWidget(details ? static_cast<QWidget*>(detailsMode_) : listMode_);
  if (details) detailsMode_->header()->resizeSection(0, 260);
}

void FrmKestrelDemo::showConnection(bool connected) {
  cmdConnect_->setText(connected ? "&Disconnect" : "&Connect");
  // The site boxes are locked while connected, so the shown site stays the connected one.
  for (QWidget* box : {static_cast<QWidget*>(txtFtpUrl_), static_cast<QWidget*>(txtFtpUserName_),
                       static_cast<QWidget*>(txtFtpPassword_), static_cast<QWidget*>(cmbFtpSecurity_)})
    box->setEnabled(!connected);
}

QStringList FrmKestrelDemo::selectedNames(std::optional<bool> folders) const {
  // selectedRows returns rows in selection order; sorting by row gives the order shown. With
  // "pics" (a folder) and "a.txt" selected, true returns only "pics", false only "a.txt", nothing
  // both.
  QModelIndexList selected = listMode_->selectionModel()->selectedRows(0);
  std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList names;
  for (const QModelIndex& index : selected)
    if (!folders || index.data(ListingTable::kFolderRole).toBool() == *folders) names << index.data().toString();
  return names;
}

void FrmKestrelDemo::offerCommands() {
  deleteFile_->setEnabled(!selectedNames(false).isEmpty());
  removeDirectory_->setEnabled(!selectedNames(true).isEmpty());
  download_->setEnabled(!selectedNames(std::nullopt).isEmpty());
  // The button follows the menu's Download, so both offer the same choice.
  cmdDownload_->setEnabled(download_->isEnabled());
}

void FrmKestrelDemo::showStatus() {
  constexpr int kMargins = 12;  // the status bar's own margins around its message
  // Example: a 300 pixel contents width leaves 288 for the text; std::max keeps a very narrow bar
  // from giving a negative width.
  const int width = statusBar1_->contentsRect().width() - kMargins;
  statusBar1_->showMessage(statusBar1_->fontMetrics().elidedText(status_, Qt::ElideRight, std::max(width, 0)));
}

void FrmKestrelDemo::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The stored full status text is cut again to the new width.
  showStatus();
}

void FrmKestrelDemo::openSelected() {
  const QModelIndex current = listMode_->selectionModel()->currentIndex();
  // In the details view the current index can be in any column; column 0 holds the entry's name
  // and roles.
  const QModelIndex entry = current.siblingAtColumn(0);
  // A double click on a row that is not selected, such as one just unselected with Ctrl, does
  // nothing.
  if (!current.isValid() || !listMode_->selectionModel()->isSelected(entry)) return;
  // Folders open by their key; files download without asking for a folder, using the last one
  // chosen.
  if (entry.data(ListingTable::kFolderRole).toBool())
    explorer_->openEntry(entry.data(ListingTable::kKeyRole).toString());
  else
    explorer_->download({entry.data().toString()}, false);
}

void FrmKestrelDemo::uploadChosen() {
  ui::FileRequest request;
  request.title = "Upload Files";
  // A cancelled file dialog uploads nothing.
  if (const auto paths = dialogs_.openFiles(request)) explorer_->dropFiles(*paths);
}

bool FrmKestrelDemo::eventFilter(QObject* watched, QEvent* event) {
  const bool onList = watched == listMode_->viewport() || watched == detailsMode_->viewport();
  // Only drags that carry URLs are accepted; returning true keeps the view's own drag handling
  // out.
  if (onList && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    auto* drag = static_cast<QDropEvent*>(event);
    if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
    return true;
  }
  if (onList && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    QStringList paths;
    // Only local files are uploaded; other URLs are dropped from the list.
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
    drop->acceptProposedAction();
    explorer_->dropFiles(paths);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void FrmKestrelDemo::keyPressEvent(QKeyEvent* event) {
  // Escape stops the running work instead of reaching QDialog, which would call reject.
  if (event->key() == Qt::Key_Escape) {
    explorer_->stop();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Escape stops what runs; it never closes the window (Exit and the close box do).
void FrmKestrelDemo::reject() {
  // The dialog stays open: reject only stops work that is running.
  if (explorer_->working()) explorer_->stop();
}

void FrmKestrelDemo::closeEvent(QCloseEvent* event) {
  // While work runs, unload stops it and returns false; the window stays until it is closed again.
  if (!explorer_->unload()) return event->ignore();
  event->accept();
  // Ends exec, so Open goes on to store the window's geometry.
  done(QDialog::Accepted);
}

}  // namespace albryn::explorer
