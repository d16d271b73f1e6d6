// Saved FTP passwords and the desktop keyring: gnome-keyring's Secret Service on a private
// session bus that each test starts, never the user's own. ctest runs every test in a process
// of its own, as it must be: a process cannot move to another session bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <memory>

#include "frame_ftp_upload.h"
#include "ftp_client.h"
#include "keyring.h"
#include "private_keyring.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn;
using namespace albryn::upload;

namespace {

const QString kKeyringTip = QStringLiteral(
    "FTP Site User Password for Login (Example: guest@example.com). The password is kept in the desktop keyring.");
const QString kFileTip = QStringLiteral(
    "FTP Site User Password for Login (Example: guest@example.com). No desktop keyring is available, so the "
    "password is kept in Albryn's settings file, readable only by you.");

// A private bus with nothing on it but what the test starts.
class PrivateBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int testsInProcess = 0;
    if (++testsInProcess > 1)
      GTEST_SKIP() << "runs only as the first test of its process (as ctest runs it): the session bus is fixed";
    // The bus first: nothing in the process may have connected to a session bus before.
    keyring_ = std::make_unique<albryn::testing::PrivateKeyring>();
    static int argc = 1;
    static char name[] = "upload_keyring_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    if (!keyring_->problem().isEmpty()) GTEST_SKIP() << "no private session bus: " << keyring_->problem().toStdString();
  }

  QString slot(const QString& key, int n) const { return store_.find("ftp", key + QString::number(n)).value_or("(absent)"); }
  QByteArray settingsFile() const {
    QFile file(store_.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void writeSlot(int n, const FtpSite& site) { FtpSiteList(store_).SaveFtpSlot(n, site); }

  std::unique_ptr<albryn::testing::PrivateKeyring> keyring_;
  SettingsStore store_{QString::fromStdString((albryn::testing::sandbox().newFolder("settings") / "Albryn.conf").string())};
};

// gnome-keyring's Secret Service on the bus, unlocked.
class KeyringTest : public PrivateBusTest {
 protected:
  void SetUp() override {
    PrivateBusTest::SetUp();
    if (IsSkipped()) return;
    if (!keyring_->startSecretService())
      GTEST_SKIP() << "no Secret Service can run here: " << keyring_->problem().toStdString();
  }
};

// The upload panel as the main window makes it at start.
struct Panel {
  explicit Panel(SettingsStore& store)
      : frame(client, store, dialogs, [](const QString&, const QString&, double, qint32, qint32) { return QString(); },
              [] { return UploadInput{}; }) {}
  QString passwordTip() { return frame.findChild<QLineEdit*>("txtFtpPassword")->toolTip(); }

  ui::ScriptedDialogServices dialogs;
  FtpClient client;
  FrameFtpUpload frame;
};

TEST_F(KeyringTest, SavedPasswordsLiveInTheKeyringOnly) {
  secrets::Keyring keyring(kKeyringService);
  FtpSiteList sites(store_, &keyring);
  ASSERT_TRUE(sites.passwordsInKeyring());
  sites.LoadUrlList({});
  sites.SaveUrlList({"ftp.a.test", "ann", "pass-A", "/a/", ""});
  sites.SaveUrlList({"ftp.b.test", "bob", "pass-B", "/b/", ""});
  EXPECT_EQ(slot("FtpUrl", 2), "ftp.a.test");
  EXPECT_EQ(slot("FtpPassword", 1), "");
  EXPECT_EQ(slot("FtpPassword", 2), "");
  EXPECT_FALSE(settingsFile().contains("pass-"));
  EXPECT_EQ(keyring_->lookup(kKeyringService, "ann@ftp.a.test"), "pass-A");
  EXPECT_EQ(keyring_->lookup(kKeyringService, "bob@ftp.b.test"), "pass-B");

  // The next run finds them there.
  secrets::Keyring later(kKeyringService);
  FtpSiteList again(store_, &later);
  EXPECT_EQ(again.LoadUrlList({}).password, "pass-B");
  EXPECT_EQ(again.FtpUrlTable()[1].password, "pass-A");

  // A site saved under another user name leaves no entry behind for the old one.
  again.SaveUrlList({"ftp.a.test", "anna", "pass-A2", "/a/", ""});
  EXPECT_EQ(keyring_->lookup(kKeyringService, "anna@ftp.a.test"), "pass-A2");
  EXPECT_EQ(keyring_->lookup(kKeyringService, "ann@ftp.a.test"), std::nullopt);
  EXPECT_EQ(again.FtpUrlTable()[1].password, "pass-B");
}

// The panel is made without asking the keyring; its first load of the sites moves them.
TEST_F(KeyringTest, FirstLoadMovesPasswordsFromTheFileToTheKeyring) {
  writeSlot(1, {"ftp.a.test", "ann", "old-A", "/a/", ""});
  writeSlot(2, {"ftp.b.test", "bob", "old-B", "/b/", ""});
  writeSlot(3, {"ftp.c.test", "cid", "", "/c/", ""});
  Panel panel(store_);
  EXPECT_EQ(slot("FtpPassword", 1), "old-A");
  EXPECT_EQ(keyring_->lookup(kKeyringService, "ann@ftp.a.test"), std::nullopt);

  panel.frame.prepare("*.html");
  for (int n : {1, 2, 3}) EXPECT_EQ(slot("FtpPassword", n), "") << n;
  EXPECT_EQ(keyring_->lookup(kKeyringService, "ann@ftp.a.test"), "old-A");
  EXPECT_EQ(keyring_->lookup(kKeyringService, "bob@ftp.b.test"), "old-B");
  EXPECT_EQ(keyring_->lookup(kKeyringService, "cid@ftp.c.test"), std::nullopt);
  EXPECT_EQ(panel.frame.panelSite().password, "old-A");
  EXPECT_EQ(panel.frame.sites().FtpUrlTable()[1].password, "old-B");
  EXPECT_EQ(panel.passwordTip(), kKeyringTip);
}

// Passwords the keyring held stay out of the file when it locks later in the run: saving the
// list moves the rows down, and the moved rows are written again.
TEST_F(KeyringTest, PasswordsItHeldStayOutOfTheFileWhenItLocks) {
  secrets::Keyring keyring(kKeyringService);
  FtpSiteList sites(store_, &keyring);
  sites.LoadUrlList({});
  sites.SaveUrlList({"ftp.a.test", "ann", "pass-A", "/a/", ""});
  sites.SaveUrlList({"ftp.b.test", "bob", "pass-B", "/b/", ""});
  ASSERT_FALSE(settingsFile().contains("pass-"));
  ASSERT_TRUE(keyring_->lockDefaultCollection()) << keyring_->problem().toStdString();
  sites.SaveUrlList({"ftp.c.test", "cid", "pass-C", "/c/", ""});
  EXPECT_EQ(slot("FtpUrl", 3), "ftp.a.test");
  EXPECT_FALSE(settingsFile().contains("pass-A"));
  EXPECT_FALSE(settingsFile().contains("pass-B"));
  EXPECT_EQ(slot("FtpPassword", 1), "pass-C");  // the keyring refused it: the file keeps it
}

TEST_F(KeyringTest, LockedKeyringLeavesPasswordsInTheFile) {
  ASSERT_TRUE(keyring_->lockDefaultCollection()) << keyring_->problem().toStdString();
  writeSlot(1, {"ftp.a.test", "ann", "old-A", "/a/", ""});
  Panel panel(store_);
  panel.frame.prepare("*.html");
  // The keyring answers but refuses to store: nothing is blanked.
  EXPECT_EQ(slot("FtpPassword", 1), "old-A");
  EXPECT_EQ(panel.frame.panelSite().password, "old-A");
  panel.frame.sites().SaveUrlList({"ftp.b.test", "bob", "new-B", "/b/", ""});
  EXPECT_EQ(slot("FtpPassword", 1), "new-B");
  EXPECT_EQ(slot("FtpPassword", 2), "old-A");
  EXPECT_FALSE(panel.frame.sites().passwordsInKeyring());
  panel.frame.LoadUrlList();
  EXPECT_EQ(panel.passwordTip(), kFileTip);
}

TEST_F(PrivateBusTest, WithoutSecretServicePasswordsStayInTheFile) {
  writeSlot(1, {"ftp.a.test", "ann", "old-A", "/a/", ""});
  Panel panel(store_);
  panel.frame.prepare("*.html");
  EXPECT_EQ(slot("FtpPassword", 1), "old-A");
  EXPECT_EQ(panel.passwordTip(), kFileTip);
  panel.frame.sites().SaveUrlList({"ftp.b.test", "bob", "new-B", "/b/", ""});
  EXPECT_EQ(slot("FtpPassword", 1), "new-B");
  EXPECT_EQ(slot("FtpPassword", 2), "old-A");
}

// A keyring that never answers does not hold up the panel (and so the window) while it is made;
// the password tool tip names no keeping place until the sites were loaded.
TEST_F(PrivateBusTest, PanelIsMadeWithoutWaitingForTheKeyring) {
  if (!keyring_->startSilentService()) GTEST_SKIP() << keyring_->problem().toStdString();
  writeSlot(1, {"ftp.a.test", "ann", "old-A", "/a/", ""});
  QElapsedTimer clock;
  clock.start();
  Panel panel(store_);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(panel.frame.passwordKeepingNote(), "");
  EXPECT_EQ(panel.passwordTip(), "FTP Site User Password for Login (Example: guest@example.com).");
  EXPECT_EQ(slot("FtpPassword", 1), "old-A");
}

TEST_F(PrivateBusTest, KeyringThatNeverAnswersIsGivenUpWithinTheLimit) {
  if (!keyring_->startSilentService()) GTEST_SKIP() << keyring_->problem().toStdString();
  secrets::Keyring keyring(kKeyringService, std::chrono::seconds(1));
  FtpSiteList sites(store_, &keyring);
  QElapsedTimer clock;
  clock.start();
  sites.LoadUrlList({});
  sites.SaveUrlList({"ftp.a.test", "ann", "pass-A", "/a/", ""});
  // One wait of the limit; without it the first call alone waits for D-Bus's 25 s.
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_FALSE(sites.passwordsInKeyring());
  EXPECT_EQ(slot("FtpPassword", 1), "pass-A");
}

}  // namespace
