#pragma once
// A desktop keyring of the test's own: a private session bus without service activation (so
// only what the test starts answers on it) and, on request, gnome-keyring's Secret Service on it
// with its login collection unlocked by a test password. The process's environment is pointed
// at that bus, so it must be made before anything in the process connects to a session bus; a
// process cannot move to another bus later.
#include <QProcess>
#include <QString>
#include <filesystem>
#include <optional>

namespace albryn::testing {

class PrivateKeyring {
 public:
  // Starts the bus; problem() says why when it could not.
  PrivateKeyring();
  ~PrivateKeyring();
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;

  // Why the bus or a service is not running; empty while all is well.
  const QString& problem() const { return problem_; }

  // gnome-keyring's Secret Service, its default collection unlocked.
  bool startSecretService();
  // A program that owns the Secret Service's name on the bus but never answers.
  bool startSilentService();
  // Locks the default collection, as a screen lock or the user would.
  bool lockDefaultCollection();

  // What the Secret Service holds for the attributes server = service and user = key, found by
  // secret-tool: a check from outside the program.
  std::optional<QString> lookup(const QString& service, const QString& key);

 private:
  bool fail(const QString& why);
  bool startChild(QProcess& child, const QString& program, const QStringList& arguments);
  bool waitForDefaultCollection();

  std::filesystem::path folder_;
  QProcessEnvironment childEnvironment_;
  QProcess bus_;
  QProcess service_;
  QString problem_;
};

}  // namespace albryn::testing
