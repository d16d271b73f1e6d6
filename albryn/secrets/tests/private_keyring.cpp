#include "private_keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdlib>
#include <sys/stat.h>

#include "sandbox.h"

namespace albryn::testing {

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kSecretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretsInterface = QStringLiteral("org.freedesktop.Secret.Service");
constexpr int kStartMs = 10000;

// The bus: a session bus listening in the folder, with no service files.
QByteArray BusConfig(const std::filesystem::path& folder) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>unix:dir=" +
         QByteArray(folder.c_str()) +
         "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
         "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
}

QDBusMessage CallSecrets(const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kSecrets, kSecretsPath, kSecretsInterface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

}  // namespace

PrivateKeyring::PrivateKeyring() : folder_(sandbox().newFolder("keyring")) {
  const auto run = folder_ / "run";
  const auto home = folder_ / "home";
  std::filesystem::create_directories(run);
  std::filesystem::create_directories(home);
  ::chmod(run.c_str(), 0700);
  // Nothing may lead the keyring library to another desktop's wallet.
  for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                           "GNOME_KEYRING_CONTROL"})
    ::unsetenv(name);
  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);

  QFile config(QString::fromStdString((folder_ / "bus.conf").string()));
  if (!config.open(QIODevice::WriteOnly) || config.write(BusConfig(run)) < 0 || !config.flush()) {
    fail("cannot write the bus configuration " + config.fileName());
    return;
  }
  config.close();
  if (!startChild(bus_, "dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"}))
    return;
  QByteArray address;
  QElapsedTimer clock;
  clock.start();
  while (!address.contains('\n') && clock.elapsed() < kStartMs && bus_.waitForReadyRead(kStartMs))
    address += bus_.readAllStandardOutput();
  address = address.trimmed();
  if (address.isEmpty()) {
    fail("dbus-daemon printed no address: " + QString::fromLocal8Bit(bus_.readAllStandardError()));
    return;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
  childEnvironment_ = QProcessEnvironment::systemEnvironment();
  childEnvironment_.insert("HOME", QString::fromStdString(home.string()));
}

PrivateKeyring::~PrivateKeyring() {
  for (QProcess* child : {&service_, &bus_}) {
    if (child->state() == QProcess::NotRunning) continue;
    child->terminate();
    if (!child->waitForFinished(3000)) child->kill();
    child->waitForFinished(3000);
  }
}

bool PrivateKeyring::fail(const QString& why) {
  if (problem_.isEmpty()) problem_ = why;
  return false;
}

bool PrivateKeyring::startChild(QProcess& child, const QString& program, const QStringList& arguments) {
  if (childEnvironment_.isEmpty()) child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  else child.setProcessEnvironment(childEnvironment_);
  child.start(program, arguments);
  if (child.waitForStarted(kStartMs)) return true;
  return fail(program + " does not start: " + child.errorString());
}

bool PrivateKeyring::startSecretService() {
  if (!problem_.isEmpty()) return false;
  // The login collection is made, or unlocked, with the password given on the standard input.
  if (!startChild(service_, "gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"}))
    return false;
  service_.write("albryn-test");
  // Nothing runs the event loop here: the password is sent at once, then the end of the input.
  service_.waitForBytesWritten(kStartMs);
  service_.closeWriteChannel();
  return waitForDefaultCollection();
}

bool PrivateKeyring::waitForDefaultCollection() {
  QElapsedTimer clock;
  clock.start();
  QString answer;
  while (clock.elapsed() < kStartMs) {
    if (service_.state() == QProcess::NotRunning)
      return fail("gnome-keyring-daemon stopped: " + QString::fromLocal8Bit(service_.readAllStandardError()));
    const QDBusMessage alias = CallSecrets("ReadAlias", {QString("default")});
    if (alias.type() == QDBusMessage::ReplyMessage && !alias.arguments().isEmpty()) {
      answer = alias.arguments().first().value<QDBusObjectPath>().path();
      if (answer != "/") return true;
    } else {
      answer = alias.errorMessage();
    }
    QThread::msleep(50);
  }
  return fail("gnome-keyring-daemon offers no default collection (" + answer +
              "): " + QString::fromLocal8Bit(service_.readAllStandardError()));
}

bool PrivateKeyring::startSilentService() {
  if (!problem_.isEmpty()) return false;
  const QString script = QStringLiteral(
      "import dbus, sys, time\n"
      "bus = dbus.SessionBus()\n"
      "bus.request_name('org.freedesktop.secrets')\n"
      "print('ready', flush=True)\n"
      "time.sleep(600)\n");
  if (!startChild(service_, "/usr/bin/python3", {"-c", script})) return false;
  if (service_.waitForReadyRead(kStartMs) && service_.readAllStandardOutput().startsWith("ready")) return true;
  return fail("the silent service did not start: " + QString::fromLocal8Bit(service_.readAllStandardError()));
}

bool PrivateKeyring::lockDefaultCollection() {
  const QDBusMessage alias = CallSecrets("ReadAlias", {QString("default")});
  if (alias.type() != QDBusMessage::ReplyMessage) return fail("no default collection: " + alias.errorMessage());
  const QDBusMessage locked =
      CallSecrets("Lock", {QVariant::fromValue(QList<QDBusObjectPath>{alias.arguments().first().value<QDBusObjectPath>()})});
  if (locked.type() != QDBusMessage::ReplyMessage) return fail("cannot lock: " + locked.errorMessage());
  return true;
}

std::optional<QString> PrivateKeyring::lookup(const QString& service, const QString& key) {
  QProcess tool;
  if (!startChild(tool, "secret-tool", {"lookup", "server", service, "user", key})) return std::nullopt;
  tool.closeWriteChannel();
  if (!tool.waitForFinished(kStartMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(tool.readAllStandardOutput());
}

}  // namespace albryn::testing
