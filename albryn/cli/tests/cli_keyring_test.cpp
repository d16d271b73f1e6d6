// "albryn publish --site N" finds the saved site's password in the desktop keyring, here
// gnome-keyring's Secret Service on a private session bus the test starts.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ftp_site_list.h"
#include "keyring.h"
#include "private_keyring.h"
#include "publish_command.h"
#include "sandbox.h"

using namespace albryn;

TEST(CliKeyringTest, SavedSiteTakesItsPasswordFromTheKeyring) {
  // The bus before anything in the process connects to one.
  albryn::testing::PrivateKeyring keyring;
  int argc = 1;
  char name[] = "cli_keyring_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  if (!keyring.startSecretService()) GTEST_SKIP() << "no Secret Service can run here: " << keyring.problem().toStdString();

  SettingsStore store(QString::fromStdString((albryn::testing::sandbox().newFolder("settings") / "Albryn.conf").string()));
  secrets::Keyring saving(upload::kKeyringService);
  upload::FtpSiteList sites(store, &saving);
  sites.LoadUrlList({});
  sites.SaveUrlList({"ftp.a.test", "ann", "pass-A", "/a/", ""});
  ASSERT_EQ(store.find("ftp", "FtpPassword1"), QString());

  cli::PublishRequest request;
  request.site = 1;
  QString error;
  const auto target = cli::ResolveTarget(request, store, error);
  ASSERT_TRUE(target) << error.toStdString();
  EXPECT_EQ(target->password, "pass-A");
}
