// The FTP Explorer window as a user drives it, against pyftpdlib on loopback.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include "album_drop.h"
#include "explorer_fixture.h"
#include "frm_kestrel_demo.h"
#include "listing_table.h"
#include "settings_store.h"

using namespace explorer_test;
using albryn::test::dropUrls;

namespace {

QAction* action(QWidget& window, const QString& text) {
  for (QAction* a : window.findChild<QMenu*>("mnuFTPCommands")->actions())
    if (a->text() == text) return a;
  return nullptr;
}

QStringList texts(const QList<QAction*>& actions) {
  QStringList out;
  for (const QAction* a : actions) out << (a->isSeparator() ? "-" : a->text());
  return out;
}

}  // namespace

class ExplorerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { registerLibraries(); }

  void showsAndManagesTheSite() {
    PyFtpServer server(newFolder("server"), "ann", "s3'c\"ret");
    QVERIFY(server.running());
    const QByteArray jpeg(3000, 'j');
    SettingsStore store;
    upload::FtpSiteList sites(store);
    sites.SaveFtpSlot(2, {"second.example.com", "bob", "pw", "", "", upload::FtpSecurity::TlsRequired});
    sites.LoadUrlList({});
    ui::ScriptedDialogServices dialogs;
    explorer::FrmKestrelDemo window(dialogs, {server.address(), "ann", "s3cret", "/web", ""}, sites);
    window.show();

    QCOMPARE(window.windowTitle(), "FTP Explorer");
    auto* url = window.findChild<QComboBox*>("txtFtpUrl");
    QCOMPARE(url->count(), 15);
    QCOMPARE(url->itemText(1), "second.example.com");
    QCOMPARE(url->currentText(), server.address());
    QCOMPARE(window.findChild<QLineEdit*>("txtFtpUserName")->text(), "ann");
    // Quotes are dropped from the user name as it is typed, never from the password.
    QTest::keyClicks(window.findChild<QLineEdit*>("txtFtpUserName"), "'\"");
    QCOMPARE(window.findChild<QLineEdit*>("txtFtpUserName")->text(), "ann");
    auto* password = window.findChild<QLineEdit*>("txtFtpPassword");
    password->clear();
    QTest::keyClicks(password, "s3'c\"ret");
    QCOMPARE(password->text(), "s3'c\"ret");
    auto* security = window.findChild<QComboBox*>("cmbFtpSecurity");
    QCOMPARE(security->currentText(), "TLS if available");
    QStringList keys;
    for (QAction* a : window.findChild<QToolBar*>("Toolbar1")->actions()) keys << a->objectName();
    QCOMPARE(keys, (QStringList{"CDUP", "MD", "List", "Details"}));
    QCOMPARE(texts(window.findChild<QMenu*>("mnuFTPCommands")->actions()),
             (QStringList{"Delete File", "Rename File", "Download...", "-", "Remove Directory", "Refresh Directory"}));

    auto* connectButton = window.findChild<QPushButton*>("cmdConnect");
    QCOMPARE(connectButton->text(), "&Connect");
    connectButton->click();
    QCOMPARE(connectButton->text(), "&Disconnect");
    QVERIFY(!url->isEnabled());
    // pyftpdlib offers no TLS: "TLS if available" asked for it and went on in plain text.
    QCOMPARE(server.commands().first(), "AUTH TLS");

    // Two dropped files are uploaded and listed; the details view shows their sizes.
    const QString local = newFolder("local");
    writeFile(local + "/a photo.jpg", jpeg);
    writeFile(local + "/notes.txt", "x");
    dropUrls(window.listView(), {QUrl::fromLocalFile(local + "/a photo.jpg"), QUrl::fromLocalFile(local + "/notes.txt")});
    QCOMPARE(window.listView()->model()->rowCount(), 2);
    window.findChild<QAction*>("Details")->trigger();
    auto* details = qobject_cast<QTreeView*>(window.listView());
    QVERIFY(details && details->isVisible() && !details->header()->isHidden());
    const QAbstractItemModel* rows = details->model();
    QCOMPARE(rows->headerData(1, Qt::Horizontal).toString(), "Size");
    // Rows come in the server's order, which a machine listing (MLSD here) need not sort.
    const int photo = rows->index(0, 0).data().toString() == "a photo.jpg" ? 0 : 1;
    QCOMPARE(rows->index(photo, 0).data().toString(), "a photo.jpg");
    QCOMPARE(rows->index(photo, 1).data().toString(), "3000");
    QCOMPARE(rows->index(photo, 2).data().toString(), "jpg");
    QVERIFY(!rows->index(photo, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    window.findChild<QAction*>("List")->trigger();
    QVERIFY(window.listView() != details);

    // Escape does not close the window; Exit quits the session and closes it.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    window.findChild<QPushButton*>("cmdQuit")->click();
    QVERIFY(!window.isVisible());
    QTRY_COMPARE(server.commands().last(), "QUIT");
    QVERIFY(dialogs.messages().isEmpty());

    // A saved site brings its own choice.
    emit url->activated(1);
    QCOMPARE(security->currentText(), "TLS required");
  }

  // The pop-up menu offers Delete File on the selected files and Remove Directory on the
  // selected folders only, and each acts on its own kind; a long status line keeps its start.
  void actsOnTheSelectedKind() {
    const QString disk = newFolder("server");
    const QByteArray plain("plain");
    make(disk, "photos");
    make(disk, "plain.jpg", &plain);
    PyFtpServer server(disk, "ann", "s3cret");
    QVERIFY(server.running());
    SettingsStore store;
    upload::FtpSiteList sites(store);
    sites.LoadUrlList({});
    ui::ScriptedDialogServices dialogs;
    explorer::FrmKestrelDemo window(dialogs, {server.address(), "ann", "s3cret", "/", ""}, sites);
    window.show();
    window.findChild<QPushButton*>("cmdConnect")->click();
    QAbstractItemView* list = window.listView();
    QCOMPARE(list->model()->rowCount(), 2);
    const auto select = [&](const QStringList& names) {
      list->selectionModel()->clearSelection();
      for (int row = 0; row < 2; ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (names.contains(index.data().toString()))
          list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
    };
    QAction* deleteFile = action(window, "Delete File");
    QAction* removeDirectory = action(window, "Remove Directory");
    select({"plain.jpg"});
    QVERIFY(deleteFile->isEnabled() && !removeDirectory->isEnabled());
    select({"photos"});
    QVERIFY(!deleteFile->isEnabled() && removeDirectory->isEnabled());
    select({"photos", "plain.jpg"});
    QVERIFY(deleteFile->isEnabled() && removeDirectory->isEnabled());
    dialogs.queueAnswer(ui::Answer::Yes);
    const qsizetype mark = server.commands().size();
    deleteFile->trigger();
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().text, "Delete 1 file?\n\nplain.jpg");
    QCOMPARE(since(server.commands(), mark).filter(QRegularExpression("^(DELE|RMD) ")), QStringList{"DELE plain.jpg"});
    QVERIFY(QFileInfo::exists(disk + "/photos") && !QFileInfo::exists(disk + "/plain.jpg"));

    const QString reason = "Listing stopped: not all entries were read. Refresh Directory lists them again: ";
    window.explorer().SetStatus(reason + "/" + QString("very long folder/").repeated(20));
    auto* bar = window.findChild<QStatusBar*>("StatusBar1");
    const QString line = bar->currentMessage();
    QVERIFY2(line.startsWith(reason) && line.endsWith(QChar(0x2026)), qPrintable(line));
    QVERIFY(bar->fontMetrics().horizontalAdvance(line) < bar->contentsRect().width());
  }

  // The Upload button sends the files picked in one dialog; Download fetches the selection into
  // the folder picked, and a double click on a file fetches it there again unasked. A click on
  // a column's header sorts by it, folders first and names without case, also in the next
  // folder shown.
  void transfersAndSorts() {
    const QString disk = newFolder("server");
    for (const char* folder : {"Zeta", "alpha", "alpha/inner"}) make(disk, folder);
    const QByteArray big(900, 'b'), small("s");
    make(disk, "b.txt", &small);
    make(disk, "A.jpg", &big);
    make(disk, "alpha/y.txt", &small);
    make(disk, "alpha/X.txt", &big);
    PyFtpServer server(disk, "ann", "s3cret");
    QVERIFY(server.running());
    SettingsStore store;
    upload::FtpSiteList sites(store);
    sites.LoadUrlList({});
    ui::ScriptedDialogServices dialogs;
    explorer::FrmKestrelDemo window(dialogs, {server.address(), "ann", "s3cret", "/", ""}, sites);
    window.show();
    window.findChild<QPushButton*>("cmdConnect")->click();
    window.findChild<QAction*>("Details")->trigger();
    auto* details = qobject_cast<QTreeView*>(window.listView());
    QVERIFY(details);
    const auto shown = [&] {
      QStringList names;
      for (int row = 0; row < details->model()->rowCount(); ++row) names << details->model()->index(row, 0).data().toString();
      return names;
    };
    const auto clickHeader = [&](int section) {
      QHeaderView* header = details->header();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickHeader(0);
    QCOMPARE(shown(), (QStringList{"alpha", "Zeta", "A.jpg", "b.txt"}));
    clickHeader(0);
    QCOMPARE(shown(), (QStringList{"Zeta", "alpha", "b.txt", "A.jpg"}));
    clickHeader(1);
    QCOMPARE(shown(), (QStringList{"alpha", "Zeta", "b.txt", "A.jpg"}));
    window.explorer().openEntry(window.listView()->model()->index(0, 0).data(explorer::ListingTable::kKeyRole).toString());
    QCOMPARE(shown(), (QStringList{"inner", "y.txt", "X.txt"}));

    // Upload: two files picked at once.
    const QString local = newFolder("local");
    writeFile(local + "/one.txt", "1");
    writeFile(local + "/two.txt", "22");
    dialogs.queueFiles(QStringList{local + "/one.txt", local + "/two.txt"});
    window.findChild<QPushButton*>("cmdUpload")->click();
    QCOMPARE(readFile(disk + "/alpha/one.txt"), QByteArray("1"));
    QCOMPARE(readFile(disk + "/alpha/two.txt"), QByteArray("22"));
    QVERIFY(dialogs.fileDialogs().last().several);

    // Download: the selection into the folder picked; then a double click fetches a file there.
    const QModelIndexList rows = details->model()->match(details->model()->index(0, 0), Qt::DisplayRole, "X.txt");
    QCOMPARE(rows.size(), 1);
    details->selectionModel()->select(rows.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QString into = newFolder("downloads");
    dialogs.queueFolder(into);
    window.findChild<QPushButton*>("cmdDownload")->click();
    QCOMPARE(readFile(into + "/X.txt"), big);
    const QModelIndex y = details->model()->match(details->model()->index(0, 0), Qt::DisplayRole, "y.txt").first();
    // A double click as the system delivers it: a click, then the double click's press.
    QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, details->visualRect(y).center());
    QTest::mouseDClick(details->viewport(), Qt::LeftButton, {}, details->visualRect(y).center());
    QVERIFY2(readFile(into + "/y.txt") == small, qPrintable(window.explorer().status()));
    QCOMPARE(dialogs.fileDialogs().size(), 2);  // the folder was asked once
    QVERIFY(dialogs.unexpected().isEmpty());
  }
};

QTEST_MAIN(ExplorerWindowTest)
#include "explorer_window_test.moc"
