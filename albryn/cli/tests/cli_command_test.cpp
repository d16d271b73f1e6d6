// The albryn executable's command-line mode, run as a child process without a display: builds
// compared byte for byte with the window's generation of the same project, publishes to real
// servers on loopback, and the failures a script must be able to tell apart.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <map>
#include <sys/stat.h>

#include <sys/stat.h>

#include "ftp_certificate_trust.h"
#include "ftp_settings_store.h"
#include "ftp_site_list.h"
#include "ftp_test_servers.h"
#include "generate_command.h"
#include "image_operations.h"
#include "paths.h"
#include "project_file.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "settings_store.h"
#include "sftp_test_servers.h"

using namespace albryn;
using namespace albryn::upload::testing;
using Files = std::map<QString, QByteArray>;

namespace {

// A 2 x 2 GIF picture.
const QByteArray kGif = QByteArray::fromBase64("R0lGODlhAgACAPABAP8AAP///yH5BAAAAAAALAAAAAACAAIAAAIChF8AOw==");
// A GIF of two 1 x 1 frames, black then white, a tenth of a second each, looping.
const QByteArray kAnimatedGif = QByteArray::fromHex(
    "474946383961010001008000000000" "00ffffff"
    "21ff0b4e45545343415045322e300301000000"
    "21f904000a000000" "2c00000000010001000002024401" "00"
    "21f904000a000000" "2c0000000001000100000202" "4c01" "00"
    "3b");

QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

void writeJpeg(const QString& path, int width, int height, QColor colour) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  if (!picture.save(path, "JPG", 90)) qFatal("cannot write %s", qPrintable(path));
}

// Every file of a folder (not below it) with its bytes.
Files filesIn(const QString& folder) {
  Files files;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) files[f.fileName()] = readFile(f.absoluteFilePath());
  return files;
}

struct Run {
  int exitCode = -1;
  QString out, err;
  QStringList errLines() const { return err.split('\n', Qt::SkipEmptyParts); }
};

// Runs program with arguments and no display, keeping this thread's event loop going (for the
// in-process FTP server); extra environment variables are added to the test's own.
Run runProgram(const QString& program, const QStringList& arguments, const QMap<QString, QString>& environment = {},
               const QString& workingFolder = {}) {
  QProcess process;
  process.setWorkingDirectory(workingFolder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  env.remove("ALBRYN_FTP_PASSWORD");
  for (auto it = environment.begin(); it != environment.end(); ++it) env.insert(it.key(), it.value());
  process.setProcessEnvironment(env);
  process.setStandardInputFile(QProcess::nullDevice());
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  process.start(program, arguments);
  loop.exec();
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    qWarning("%s did not finish in time", qPrintable(program));
    return {};
  }
  Run run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
  return run;
}

Run runAlbryn(const QStringList& arguments, const QMap<QString, QString>& environment = {},
              const QString& workingFolder = {}) {
  return runProgram(ALBRYN_EXECUTABLE, arguments, environment, workingFolder);
}

// The permission bits of a file or folder (0600, 0755, ...).
int modeOf(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A saved project: three pictures (one with a space and brackets in its name, one a GIF named
// ".jpg"), display names that need escaping, a picture background, a colour background and a
// sound.
struct Project {
  QString pictures = newFolder("pictures");
  QString file = pictures + "/trip.alb";
  webgen::ProjectData data;

  Project() {
    writeJpeg(pictures + "/Beach Day (1).jpg", 640, 480, QColor(40, 120, 200));
    writeJpeg(pictures + "/hill.jpg", 300, 400, QColor(200, 160, 40));
    writeFile(pictures + "/odd.jpg", kGif);
    writeJpeg(pictures + "/Sky Back.jpg", 64, 64, QColor(90, 90, 250));
    writeFile(pictures + "/tune.mid", "MThd sound");
    data.attributes = webgen::InitialPageAttributes();
    data.attributes.title = "Summer & <Sea>";
    data.attributes.display.backgroundText = pictures + "/Sky Back.jpg";
    data.attributes.display.backIsColor = false;
    data.attributes.link.backgroundText = "FF8800";
    data.attributes.link.backIsColor = true;
    data.attributes.soundPath = pictures + "/tune.mid";
    data.paths = {pictures + "/Beach Day (1).jpg", pictures + "/hill.jpg", pictures + "/odd.jpg"};
    data.displayNames = {"Beach & \"day\"", "Café hill", "<odd>"};
    QVERIFY(!webgen::WriteProjectFile(file, data));
  }

  // The window's generate command on this project, with the style chooser and the save dialog
  // answered as the arguments say.
  Files windowBuild(webgen::PageStyle style, webgen::GenerationOptions options, const QString& page) const {
    ui::ScriptedDialogServices dialogs;
    dialogs.queueFile(page);
    webgen::GenerateCommand command{
        .owner = nullptr,
        .dialogs = dialogs,
        .resize = {},  // the window's own thumbnail maker
        .setAutoSpace = [](bool) {},
        .askStyle = [&](bool, std::function<void(bool)>) {
          return std::optional<webgen::StyleChoice>({style, options.thumbnails, options.drivePaths});
        },
    };
    webgen::GenerationState state;
    QString genhtml;
    const webgen::AlbumInput input{data.paths, data.displayNames, data.attributes,
                                   {.autoSpaceReplacement = options.autoSpaceReplacement}};
    if (!command.run(input, state, genhtml) || !QFile::exists(page)) return {};
    return filesIn(FolderOf(page));
  }
};

// Whether a server folder holds the published album, byte for byte: the generated files, the
// pictures and the sound, and nothing else.
bool holdsTheAlbum(const QString& remote, const Files& generated, const Project& project) {
  Files expected = generated;
  expected["Beach_Day_1.jpg"] = readFile(project.pictures + "/Beach Day (1).jpg");
  expected["hill.jpg"] = readFile(project.pictures + "/hill.jpg");
  expected["odd.jpg"] = readFile(project.pictures + "/odd.jpg");
  expected["tune.mid"] = "MThd sound";
  return filesIn(remote) == expected;
}

// The JPEG with an EXIF block added that holds a GPS position (51 degrees 30 minutes north), as
// a phone writes it: a little-endian TIFF header, a first directory that only points to the GPS
// directory, and that one with the latitude's hemisphere and its three rationals.
QByteArray withPosition(const QByteArray& jpeg) {
  const QByteArray tiff = QByteArray::fromHex(
      "49492a0008000000"
      "0100" "2588" "0400" "01000000" "1a000000" "00000000"
      "0200" "0100" "0200" "02000000" "4e000000" "0200" "0500" "03000000" "38000000" "00000000"
      "3300000001000000" "1e00000001000000" "0000000001000000");
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  const int length = int(body.size()) + 2;
  const QByteArray segment = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + body;
  const int app0End = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));  // after the JFIF segment
  return jpeg.left(app0End) + segment + jpeg.mid(app0End);
}

// A saved project of two pictures in `pictures`, placed.jpg with a GPS position and hill.jpg
// without; its path, or "" when it could not be written.
QString writeGalleryProject(const QString& pictures) {
  writeJpeg(pictures + "/plain.jpg", 120, 90, QColor(40, 120, 200));
  writeFile(pictures + "/placed.jpg", withPosition(readFile(pictures + "/plain.jpg")));
  writeJpeg(pictures + "/hill.jpg", 90, 120, QColor(200, 160, 40));
  webgen::ProjectData data;
  data.attributes = webgen::InitialPageAttributes();
  data.paths = {pictures + "/placed.jpg", pictures + "/hill.jpg"};
  data.displayNames = {"Beach", "Hill"};
  const QString project = pictures + "/trip.alb";
  return webgen::WriteProjectFile(project, data) ? QString() : project;
}

void storeAutoSpace(bool on) { SettingsStore().writeBool("Options", "autospace", on); }

const QByteArray kPrivateKey = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAABG5vbmU=\n";
const QByteArray kMp3 = QByteArray("ID3\x04\0\0\0\0\0\x10", 10) + "the new song";

void setMode(const QString& path, mode_t mode) { QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// Sets the process's umask (which albryn inherits) for its lifetime.
struct Umask {
  mode_t old;
  explicit Umask(mode_t mask) : old(::umask(mask)) {}
  ~Umask() { ::umask(old); }
};

}  // namespace

class CliCommandTest : public QObject {
  Q_OBJECT

  std::optional<ImageLibrary> library_;

 private slots:
  void initTestCase() { library_.emplace(); }

  void buildsEachStyleLikeTheWindow_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("thumbnails");
    QTest::addColumn<bool>("drivePaths");
    QTest::addColumn<bool>("autoSpace");  // the window's option in the settings store
    QTest::newRow("frame") << "frame" << false << false << true;
    QTest::newRow("linkthumb") << "linkthumb" << true << false << true;
    QTest::newRow("framethumb") << "framethumb" << true << true << false;
    QTest::newRow("thumb") << "thumb" << true << false << false;
    QTest::newRow("udscroll") << "udscroll" << false << true << true;
    QTest::newRow("lrscroll") << "lrscroll" << false << false << false;
  }
  void buildsEachStyleLikeTheWindow() {
    QFETCH(QString, word);
    QFETCH(bool, thumbnails);
    QFETCH(bool, drivePaths);
    QFETCH(bool, autoSpace);
    storeAutoSpace(autoSpace);
    const Project project;
    const QString out = newFolder("out");
    QStringList arguments{"build", project.file, "--style", word, "--out", out + "/album.html"};
    if (thumbnails) arguments << "--thumbnails";
    if (drivePaths) arguments << "--drive-paths";
    const Run run = runAlbryn(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.errLines().last().startsWith("Built " + out + "/album.html: 3 pictures, style " + word),
             qPrintable(run.err));
    // Standard error is no terminal here: progress as plain lines, no bar.
    QCOMPARE(run.err.contains("Checking 3 pictures\u2026\n"), thumbnails);
    QCOMPARE(run.err.contains("0 unchanged, making 3 thumbnails: 3 of 3\n"), thumbnails);
    QVERIFY(!run.err.contains('\x1b') && !run.err.contains('\r'));
    const Files cli = filesIn(out);

    // The window writes into the same folder, so that drive paths in the pages agree.
    for (const auto& [name, bytes] : cli) QVERIFY(QFile::remove(out + "/" + name));
    const auto style = webgen::StyleFromWord(word);
    QVERIFY(style);
    const Files window = project.windowBuild(*style, {thumbnails, drivePaths, autoSpace}, out + "/album.html");
    QVERIFY(window.count("album.html"));
    QCOMPARE(cli.size(), window.size());
    for (const auto& [name, bytes] : window) {
      QVERIFY2(cli.count(name), qPrintable(name + " missing"));
      QVERIFY2(cli.at(name) == bytes, qPrintable(name + " differs"));
    }
    QCOMPARE(window.count(autoSpace ? "thumbBeach_Day_1.jpg" : "thumbBeach Day (1).jpg"), size_t(thumbnails));
  }

  // Without --overwrite an existing page or thumbnail the build would write stays as it was,
  // nothing is written and the run fails saying why; a file the build does not write is no
  // hindrance.
  void existingFilesAreReplacedOnlyWhenAllowed_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("written");  // whether the build writes that file
    QTest::newRow("index page") << QStringList{"--style", "thumb"} << "album.html" << true;
    QTest::newRow("display page") << QStringList{"--style", "frame"} << "albumMain.html" << true;
    QTest::newRow("link page") << QStringList{"--style", "linkthumb"} << "albumLink.html" << true;
    QTest::newRow("thumbnail") << QStringList{"--style", "thumb", "--thumbnails"} << "thumbhill.jpg" << true;
    QTest::newRow("no thumbnails made") << QStringList{"--style", "thumb"} << "thumbhill.jpg" << false;
  }
  void existingFilesAreReplacedOnlyWhenAllowed() {
    QFETCH(QStringList, options);
    QFETCH(QString, existing);
    QFETCH(bool, written);
    const Project project;
    const QString out = newFolder("out");
    const QString page = out + "/album.html";
    writeFile(out + "/" + existing, "mine");
    const QStringList arguments = QStringList{"build", project.file, "--out", page} + options;
    const Run refused = runAlbryn(arguments);
    if (!written) {
      QVERIFY2(refused.exitCode == 0, qPrintable(refused.err));
      QCOMPARE(readFile(out + "/" + existing), QByteArray("mine"));
      return;
    }
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.errLines().last(),
             "albryn: build failed: " + out + "/" + existing + " already exists (--overwrite replaces it)");
    QCOMPARE(filesIn(out), (Files{{existing, "mine"}}));

    const Run allowed = runAlbryn(arguments + QStringList{"--overwrite"});
    QVERIFY2(allowed.exitCode == 0, qPrintable(allowed.err));
    QVERIFY(readFile(out + "/" + existing) != "mine");
  }

  // Every file in the way is named.
  void everyFileInTheWayIsNamed() {
    const Project project;
    const QString out = newFolder("out");
    for (const QString name : {"album.html", "albumMain.html", "albumLink.html"}) writeFile(out + "/" + name, "mine");
    const Run run = runAlbryn({"build", project.file, "--style", "frame", "--out", out + "/album.html"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines().last(), "albryn: build failed: " + out + "/album.html, " + out + "/albumMain.html, " +
                                        out + "/albumLink.html already exist (--overwrite replaces them)");
  }

  // A picture that got no thumbnail (cut short, or moved after the project was saved) leaves
  // pages that are not what was asked for: status 4 with a closing line that says so, and
  // publish sends nothing.
  void missingThumbnailsAreNoSuccess_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("moved");  // else cut short
    QTest::newRow("build, cut-short JPEG") << "build" << false;
    QTest::newRow("build, moved picture") << "build" << true;
    QTest::newRow("publish, moved picture") << "publish" << true;
  }
  void missingThumbnailsAreNoSuccess() {
    QFETCH(QString, command);
    QFETCH(bool, moved);
    const Project project;
    const QString hill = project.pictures + "/hill.jpg";
    if (moved)
      QVERIFY(QFile::remove(hill));
    else
      writeFile(hill, readFile(hill).left(100));
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const QString page = newFolder("out") + "/album.html";
    QStringList arguments{command, project.file, "--style", "thumb", "--thumbnails", "--out", page};
    if (command == "publish") arguments << "--host" << py.address() << "--user" << "ann";
    const Run run = runAlbryn(arguments, {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    QCOMPARE(run.exitCode, 4);
    QVERIFY(QFile::exists(page));
    const QStringList lines = run.errLines();
    QVERIFY2(lines.filter("No thumbnail could be made").value(0).contains(hill), qPrintable(run.err));
    const QString built = "albryn: built " + page + ": 3 pictures, style thumb, with pictures missing their "
                          "thumbnails (listed above)";
    if (command == "build") {
      QCOMPARE(lines.last(), built);
    } else {
      QCOMPARE(lines.mid(lines.size() - 2),
               QStringList({built, "albryn: nothing was uploaded, since the album lacks thumbnails"}));
      QVERIFY(py.commands().isEmpty());
      QVERIFY(filesIn(root).empty());
    }
  }

  // Without --out the page goes beside the project, named after it (also for a relative name).
  void theDefaultPageIsBesideTheProject() {
    const Project project;
    const Run run = runAlbryn({"build", "--style=frame", "trip.alb"}, {}, project.pictures);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    for (const QString name : {"trip.html", "tripLink.html", "tripMain.html"})
      QVERIFY2(QFile::exists(project.pictures + "/" + name), qPrintable(name));
  }

  // Wrong arguments get one line that names them and status 2; those the arguments alone show
  // (a mistyped command or option included, also one the window would get) are followed by the
  // usage line. Without a display the window says so instead of aborting.
  void wrongArgumentsGiveTheirLineAndStatusTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");  // what the line must name
    QTest::addColumn<bool>("usage");     // the usage line follows
    const QString project = Project().file;
    QTest::newRow("missing project") << QStringList{"build", "/nowhere/gone.alb", "--style", "thumb"}
                                     << "/nowhere/gone.alb" << false;
    const QString folder = newFolder("folder.alb");
    QTest::newRow("project is a folder") << QStringList{"build", folder, "--style", "thumb"}
                                         << folder + " is not a regular file" << false;
    QTest::newRow("unknown style") << QStringList{"build", project, "--style", "mosaic"} << "\"mosaic\"" << true;
    QTest::newRow("bad flag") << QStringList{"build", project, "--style", "thumb", "--thumbs"} << "--thumbs" << true;
    QTest::newRow("bad flag with a line break")
        << QStringList{"build", project, "--style", "thumb", "--frob\nalbryn: ok"} << "--frob?albryn: ok" << true;
    QTest::newRow("no style") << QStringList{"build", project} << "--style" << true;
    QTest::newRow("both space flags") << QStringList{"build", project, "--style", "thumb", "--auto-space",
                                                     "--no-auto-space"}
                                      << "--auto-space and --no-auto-space exclude each other" << true;
    QTest::newRow("password") << QStringList{"publish", project, "--style", "thumb", "--host", "h", "--password",
                                             "x"}
                              << "--password" << true;
    QTest::newRow("site row") << QStringList{"publish", project, "--style", "thumb", "--site", "16"} << "--site"
                              << true;
    QTest::newRow("no target") << QStringList{"publish", project, "--style", "thumb"} << "--host" << true;
    QTest::newRow("connections") << QStringList{"publish", project, "--style", "thumb", "--host", "h",
                                                "--connections", "9"}
                                 << "--connections must be a number from 1 to 8, not \"9\"" << true;
    QTest::newRow("empty site") << QStringList{"publish", project, "--style", "thumb", "--site", "15"}
                                << "saved site 15" << false;
    QTest::newRow("no password") << QStringList{"publish", project, "--style", "thumb", "--host", "h", "--user",
                                                "ann"}
                                 << "ALBRYN_FTP_PASSWORD" << false;
    QTest::newRow("missing output folder") << QStringList{"build", project, "--style", "thumb", "--out",
                                                         "/nowhere/site/album.html"}
                                           << "the folder /nowhere/site/ for the pages does not exist" << false;
    QTest::newRow("mistyped command") << QStringList{"buidl", project, "--style", "thumb"}
                                      << "unknown command \"buidl\"" << true;
    QTest::newRow("unknown window option") << QStringList{"--frob"} << "unknown option \"--frob\"" << true;
    QTest::newRow("window option without its value") << QStringList{"500", "-style"} << "-style needs a value"
                                                     << true;
    QTest::newRow("window without a display") << QStringList{"500", project, "-style", "fusion"} << "no display"
                                              << false;
  }
  void wrongArgumentsGiveTheirLineAndStatusTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QFETCH(bool, usage);
    const Run run = runAlbryn(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errLines().size(), usage ? 2 : 1);
    QVERIFY2(run.errLines()[0].startsWith("albryn: ") && run.errLines()[0].contains(named), qPrintable(run.err));
    if (usage) QVERIFY2(run.errLines()[1].startsWith("usage: albryn "), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
  }

  void helpAndVersion() {
    const Run help = runAlbryn({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("albryn build PROJECT.alb --style WORD"));
    const Run version = runAlbryn({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("albryn "));
  }

  // pyftpdlib through a saved site (its password included) and vsftpd anonymously by host; with
  // --delete-after the generated files leave the disk once they arrived.
  void publishesTheAlbum_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("deleteAfter");
    QTest::newRow("pyftpdlib") << "pyftpdlib" << false;
    QTest::newRow("vsftpd") << "vsftpd" << false;
    QTest::newRow("pyftpdlib, delete after") << "pyftpdlib" << true;
  }
  void publishesTheAlbum() {
    QFETCH(QString, kind);
    QFETCH(bool, deleteAfter);
    storeAutoSpace(true);
    const QString root = newFolder("server");
    std::unique_ptr<PyFtpServer> py;
    std::unique_ptr<Vsftpd> vs;
    const Project project;
    const QString out = newFolder("out");
    const QStringList buildArguments{project.file, "--style", "framethumb", "--thumbnails", "--out", out + "/album.html"};
    QStringList arguments = QStringList{"publish"} + buildArguments;
    QString remote;
    if (kind == "vsftpd") {
      vs = std::make_unique<Vsftpd>(root);
      if (!vs->running()) QSKIP(qPrintable("vsftpd cannot start here: " + vs->error()));
      arguments << "--host" << vs->address() << "--folder" << "pub/album";
      remote = vs->upload() + "/album";
    } else {
      py = std::make_unique<PyFtpServer>(root, "ann", "s3cret");
      QVERIFY2(py->running(), qPrintable(py->error()));
      SettingsStore store;
      // The site's own number of simultaneous transfers holds: one login.
      upload::FtpSiteList(store).SaveFtpSlot(
          3, {py->address(), "ann", "s3cret", "elsewhere", "", upload::kDefaultFtpSecurity, 1});
      arguments << "--site" << "3" << "--folder" << "pics/2000";
      remote = root + "/pics/2000";
    }
    Files generated;
    if (deleteAfter) {  // the same build beforehand shows what the publish generates
      QCOMPARE(runAlbryn(QStringList{"build"} + buildArguments).exitCode, 0);
      generated = filesIn(out);
      arguments << "--overwrite" << "--delete-after";
    }
    const Run run = runAlbryn(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("FTP Upload Complete.") && run.errLines().last().startsWith("Published 3 pictures"),
             qPrintable(run.err));
    if (deleteAfter)
      QVERIFY(filesIn(out).empty());
    else
      generated = filesIn(out);

    QVERIFY(generated.count("thumbhill.jpg") && generated.count("Sky_Back.jpg") && generated.count("albumMain.html"));
    QVERIFY(holdsTheAlbum(remote, generated, project));
    if (py) QCOMPARE(py->commands().filter(QRegularExpression("^USER ")).size(), 1);
  }

  // publish --sftp to an sshd on loopback with the user's key from ~/.ssh: a host key that is
  // not in known_hosts is refused (with its fingerprint) and nothing is sent; with
  // --accept-new-host-key it is added and the album arrives, into a folder with a non-ASCII
  // name; the next publish knows the key.
  void publishesOverSftp() {
    storeAutoSpace(true);
    const QString home = newFolder("home");
    QDir().mkpath(home + "/.ssh");
    QVERIFY(makeUserKey(home + "/.ssh/id_ed25519"));
    const QString serverFolder = newFolder("sshd");
    QFile::copy(home + "/.ssh/id_ed25519.pub", serverFolder + "/authorized_keys");
    Sshd server(serverFolder, serverFolder + "/authorized_keys", serverFolder + "/host_key");
    START_SSHD(server);
    const Project project;
    const QString out = newFolder("out");
    const QStringList arguments{"publish", project.file, "--style", "framethumb", "--thumbnails", "--out",
                                out + "/album.html", "--sftp", "--host", "127.0.0.1:" + QString::number(server.port()),
                                "--user", "root", "--folder", QString::fromUtf8("Reise ü")};
    const QMap<QString, QString> environment{{"HOME", home}, {"SSH_AUTH_SOCK", ""}};
    const QString remote = server.site() + QString::fromUtf8("/Reise ü");

    const Run refused = runAlbryn(arguments, environment);
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(refused.err.contains("is not in known_hosts; check it and run again with --accept-new-host-key") &&
                 refused.err.contains("ssh-ed25519 SHA256:"),
             qPrintable(refused.err));
    QVERIFY(!QDir(remote).exists());

    const Run run = runAlbryn(arguments + QStringList{"--overwrite", "--accept-new-host-key"}, environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("Adding the host key of 127.0.0.1 to known_hosts: ssh-ed25519 SHA256:"),
             qPrintable(run.err));
    QVERIFY(holdsTheAlbum(remote, filesIn(out), project));

    const Run again = runAlbryn(arguments + QStringList{"--overwrite", "--all"}, environment);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QVERIFY(!again.err.contains("known_hosts"));
  }

  // Issue 28, item 1: only pictures and sounds leave the disk. A project that names a private
  // file, a file of the system's folders or a pipe as a sound, a background or a picture fails
  // before anything is written or sent, naming the file and why; /etc/passwd as a picture
  // (without thumbnails, so no thumbnail failure stops it) is not published.
  void onlyPicturesAndSoundsLeaveTheDisk_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("file");  // "private" for a private key in the pictures folder, "pipe", or a path
    QTest::addColumn<QString>("reason");
    QTest::newRow("sound: a private key") << "build" << "sound" << "private" << "@ is not a sound file";
    QTest::newRow("sound: the process environment")
        << "build" << "sound" << "/proc/self/environ"
        << "the sound @ is a system file (under /proc, /sys or /dev), never read";
    QTest::newRow("background: a private key")
        << "publish" << "background" << "private" << "@ is not a picture (JPEG, GIF, PNG or WebP)";
    QTest::newRow("background: a pipe") << "build" << "background" << "pipe" << "the background @ is not a regular file";
    QTest::newRow("picture: /etc/passwd") << "publish" << "picture" << "/etc/passwd" << "@ is not a JPEG or GIF picture";
  }
  void onlyPicturesAndSoundsLeaveTheDisk() {
    QFETCH(QString, command);
    QFETCH(QString, role);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    Project project;
    if (file == "private") {
      file = project.pictures + "/id_rsa";
      writeFile(file, kPrivateKey);
      setMode(file, 0600);
    } else if (file == "pipe") {
      file = project.pictures + "/back.jpg";
      QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    }
    if (role == "sound") project.data.attributes.soundPath = file;
    if (role == "background") project.data.attributes.link.backgroundText = file;
    if (role == "background") project.data.attributes.link.backIsColor = false;
    if (role == "picture") project.data.paths = {file};
    if (role == "picture") project.data.displayNames = {"Passwords"};
    QVERIFY(!webgen::WriteProjectFile(project.file, project.data));
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const QString out = newFolder("out");
    QStringList arguments{command, project.file, "--style", "frame", "--out", out + "/album.html"};
    if (command == "publish") arguments << "--host" << py.address() << "--user" << "ann";
    const Run run = runAlbryn(arguments, {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines().last(), "albryn: build failed: " + QString(reason).replace("@", file));
    QCOMPARE(filesIn(out), Files());
    QVERIFY(py.commands().isEmpty());
    QVERIFY(filesIn(root).empty());
  }

  // Issue 28, item 1: a copy is never wider in permission than its source, nor than the umask
  // allows: a private sound stays private in the output folder, also over an older copy.
  void copiesAreNeverWiderThanTheirSources() {
    const Umask umask(022);
    Project project;
    setMode(project.data.attributes.soundPath, 0600);
    setMode(project.data.attributes.display.backgroundText, 0644);
    const QString out = newFolder("out");
    writeFile(out + "/tune.mid", readFile(project.data.attributes.soundPath));  // an older, wider copy
    setMode(out + "/tune.mid", 0644);
    const Run run = runAlbryn({"build", project.file, "--style", "frame", "--auto-space", "--out", out + "/album.html"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(modeOf(out + "/tune.mid"), 0600);
    QCOMPARE(modeOf(out + "/Sky_Back.jpg"), 0644);
    QCOMPARE(modeOf(out + "/album.html"), 0644);
  }

  // Issue 28, item 3: a file in the output folder under a copy's name with other content is
  // named, and nothing is written without --overwrite (also by publish, which then sends
  // nothing and deletes nothing); the same bytes are no hindrance.
  void copiesNeverReplaceTheUsersFilesUnasked_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");  // of the file in the way
    QTest::newRow("sound") << "build" << "song.mp3";
    QTest::newRow("background") << "build" << "Sky_Back.jpg";
    QTest::newRow("sound, publish --delete-after") << "publish" << "song.mp3";
  }
  void copiesNeverReplaceTheUsersFilesUnasked() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    Project project;
    project.data.attributes.soundPath = project.pictures + "/song.mp3";
    writeFile(project.data.attributes.soundPath, kMp3);
    QVERIFY(!webgen::WriteProjectFile(project.file, project.data));
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const QString out = newFolder("out");
    writeFile(out + "/" + name, "the user's own file");
    QStringList arguments{command, project.file, "--style", "thumb", "--auto-space", "--out", out + "/album.html"};
    if (command == "publish") arguments << "--host" << py.address() << "--user" << "ann" << "--delete-after";
    const Run refused = runAlbryn(arguments, {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.errLines().last(),
             "albryn: build failed: " + out + "/" + name + " already exists (--overwrite replaces it)");
    QCOMPARE(filesIn(out), (Files{{name, "the user's own file"}}));
    QVERIFY(py.commands().isEmpty());
    if (command == "publish") return;

    // The same bytes as the copy would have: nothing in the way.
    const QString source =
        name == "song.mp3" ? project.data.attributes.soundPath : project.data.attributes.display.backgroundText;
    writeFile(out + "/" + name, readFile(source));
    const Run same = runAlbryn(arguments);
    QVERIFY2(same.exitCode == 0, qPrintable(same.err));

    writeFile(out + "/" + name, "the user's own file");
    const Run allowed = runAlbryn(arguments + QStringList{"--overwrite"});
    QVERIFY2(allowed.exitCode == 0, qPrintable(allowed.err));
    QCOMPARE(readFile(out + "/" + name), readFile(source));
  }

  // Issue 28, item 3: the delete after the upload removes what this build wrote and nothing
  // else: the user's own pages of another style's names stay.
  void deleteAfterRemovesOnlyWhatTheBuildWrote() {
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const Project project;
    const QString out = newFolder("out");
    writeFile(out + "/albumMain.html", "my own page");
    writeFile(out + "/albumLink.html", "my own links");
    const Run run = runAlbryn({"publish", project.file, "--style", "thumb", "--thumbnails", "--auto-space", "--out",
                               out + "/album.html", "--host", py.address(), "--user", "ann", "--delete-after"},
                              {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFile::exists(root + "/album.html") && QFile::exists(root + "/tune.mid"));
    QCOMPARE(filesIn(out), (Files{{"albumLink.html", "my own links"}, {"albumMain.html", "my own page"}}));
  }

  // Issue 28, item 4: two files of the album that would take one name on the site are refused
  // before anything is written or sent, naming both; a picture that is its own background is
  // one file.
  void noTwoFilesShareANameOnTheSite_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("clash");  // @P: the pictures folder, @O: the other folder; empty: allowed
    QTest::newRow("two pictures of one name") << "publish" << "second hill.jpg"
                                              << "the picture @P/hill.jpg and the picture @O/hill.jpg would both be "
                                                 "hill.jpg on the site";
    QTest::newRow("space replacement") << "build" << "a_b.jpg and a b.jpg"
                                       << "the picture @P/a_b.jpg and the picture @P/a b.jpg would both be a_b.jpg "
                                          "on the site";
    QTest::newRow("background named like a picture")
        << "build" << "background hill.jpg"
        << "the background @O/hill.jpg and the picture @P/hill.jpg would both be hill.jpg on the site";
    QTest::newRow("case") << "build" << "second HILL.jpg"
                          << "the picture @P/hill.jpg and the picture @O/HILL.jpg would be hill.jpg and HILL.jpg on "
                             "the site: one file on a server that ignores case";
    QTest::newRow("thumbnail named like a picture")
        << "build" << "thumbhill.jpg"
        << "the thumbnail of @P/hill.jpg and the picture @P/thumbhill.jpg would both be thumbhill.jpg on the site";
    QTest::newRow("a picture as its own background") << "build" << "own background" << "";
  }
  void noTwoFilesShareANameOnTheSite() {
    QFETCH(QString, command);
    QFETCH(QString, change);
    QFETCH(QString, clash);
    Project project;
    const QString other = newFolder("other");
    webgen::ProjectData& data = project.data;
    if (change == "second hill.jpg" || change == "second HILL.jpg") {
      const QString second = other + (change.contains("HILL") ? "/HILL.jpg" : "/hill.jpg");
      writeJpeg(second, 50, 40, Qt::red);
      data.paths << second;
      data.displayNames << "Another hill";
    } else if (change == "a_b.jpg and a b.jpg") {
      for (const QString name : {"a_b.jpg", "a b.jpg"}) {
        writeJpeg(project.pictures + "/" + name, 50, 40, Qt::red);
        data.paths << project.pictures + "/" + name;
        data.displayNames << name;
      }
    } else if (change == "background hill.jpg") {
      writeJpeg(other + "/hill.jpg", 50, 40, Qt::red);
      data.attributes.display.backgroundText = other + "/hill.jpg";
    } else if (change == "thumbhill.jpg") {
      writeJpeg(project.pictures + "/thumbhill.jpg", 50, 40, Qt::red);
      data.paths << project.pictures + "/thumbhill.jpg";
      data.displayNames << "thumb";
    } else {
      data.attributes.display.backgroundText = project.pictures + "/hill.jpg";
    }
    QVERIFY(!webgen::WriteProjectFile(project.file, data));
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const QString out = newFolder("out");
    QStringList arguments{command, project.file, "--style", "thumb", "--thumbnails", "--auto-space", "--out",
                          out + "/album.html"};
    if (command == "publish") arguments << "--host" << py.address() << "--user" << "ann";
    const Run run = runAlbryn(arguments, {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    if (clash.isEmpty()) {
      QVERIFY2(run.exitCode == 0, qPrintable(run.err));
      QCOMPARE(readFile(out + "/hill.jpg"), readFile(project.pictures + "/hill.jpg"));  // the background's copy
      return;
    }
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errLines().last(),
             "albryn: build failed: " + QString(clash).replace("@P", project.pictures).replace("@O", other));
    QCOMPARE(filesIn(out), Files());
    QVERIFY(py.commands().isEmpty());
  }

  void aRefusedStoreFailsNamingTheFile() {
    ScriptedFtpServer refusing("220 Hi\r\n", [](const QString& verb, const QString&) {
      return verb == "STOR" ? QByteArray("553 Could not create file.\r\n") : QByteArray();
    });
    const Project project;
    const QString out = newFolder("out");
    const Run run = runAlbryn({"publish", project.file, "--style", "thumb", "--out", out + "/album.html",
                               "--host", refusing.address(), "--user", "ann"},
                              {{"ALBRYN_FTP_PASSWORD", "x"}});
    QCOMPARE(run.exitCode, 3);
    // The files go over up to three connections: every store refused is named, whichever
    // connection it was on.
    const QStringList stores = refusing.commands().filter("STOR ");
    QVERIFY(!stores.isEmpty() && stores.size() <= 5);
    const QString last = run.errLines().last();
    QVERIFY2(last.startsWith("albryn: upload failed: the server refused ") && last.contains("553"), qPrintable(last));
    for (const QString& store : stores) QVERIFY2(last.contains(store.mid(5)), qPrintable(store + " / " + last));
  }

  // A store the server aborts once (426) is sent again on a new connection: the upload succeeds.
  // One connection at a time, so that the logins counted are the first and the retry's.
  void aStoreMadeGoodByARetryIsNoFailure() {
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret", {"--cut", "2:abort"});
    QVERIFY2(py.running(), qPrintable(py.error()));
    const Project project;
    const QString out = newFolder("out");
    const Run run = runAlbryn({"publish", project.file, "--style", "thumb", "--out", out + "/album.html",
                               "--host", py.address(), "--user", "ann", "--connections", "1"},
                              {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("426") && run.err.contains("FTP Upload Complete."), qPrintable(run.err));
    // Every file is on the server whole, the aborted one too, sent again after a second login.
    QVERIFY(holdsTheAlbum(root, filesIn(out), project));
    QCOMPARE(py.commands().filter(QRegularExpression("^USER ")).size(), 2);
  }

  // The window's FTP settings hold for the command line (here the port of a host named without
  // one), and so do the certificates its user trusted: pyftpdlib over TLS with a self-signed
  // certificate. One nobody trusted is refused, since nobody can be asked.
  void publishKeepsTheWindowsFtpChoices_data() {
    QTest::addColumn<bool>("trusted");
    QTest::newRow("certificate trusted in the window") << true;
    QTest::newRow("certificate never trusted") << false;
  }
  void publishKeepsTheWindowsFtpChoices() {
    QFETCH(bool, trusted);
    const QString folder = newFolder("tls");
    const QString certificate = makeCertificate(folder, "server.pem", "albryn-test");
    QVERIFY(!certificate.isEmpty());
    QDir(folder).mkdir("root");
    PyFtpServer py(folder + "/root", "ann", "s3cret", {"--tls", certificate});
    QVERIFY2(py.running(), qPrintable(py.error()));
    SettingsStore store;
    upload::FtpSettings saved;
    saved.port = py.port();
    upload::SaveFtpSettings(store, saved);
    const auto restore = qScopeGuard([&] { upload::SaveFtpSettings(store, upload::FtpSettings{}); });
    const QString hostKey = upload::FtpCertificateTrust::hostKey("127.0.0.1", py.port());
    if (trusted)
      store.write(upload::FtpCertificateTrust::kSection, hostKey,
                  upload::FtpCertificateTrust::fingerprint(QSslCertificate::fromPath(certificate).value(0)));

    const Project project;
    const QString out = newFolder("out");
    const Run run = runAlbryn({"publish", project.file, "--style", "thumb", "--out", out + "/album.html", "--host",
                               "127.0.0.1", "--user", "ann"},
                              {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    if (!trusted) {
      QCOMPARE(run.exitCode, 3);
      QVERIFY2(run.err.contains("The certificate of 127.0.0.1 was not accepted"), qPrintable(run.err));
      QCOMPARE(py.commands(), QStringList{"AUTH TLS"});
      return;
    }
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(py.commands().contains("PROT P"));
    QVERIFY(QFile::exists(folder + "/root/album.html"));
  }

  // A server that answers the login with 300 000 preliminary replies (2 MB) fails the publish at
  // once with a protocol error: it neither reads them all nor shows them all.
  void aChattyServerFailsThePublishAtOnce() {
    const QByteArray flood = QByteArray("150 x\r\n").repeated(300000);
    ScriptedFtpServer chatty("220 Hi\r\n", [&](const QString& verb, const QString&) {
      return verb == "USER" ? flood : QByteArray();
    });
    const Project project;
    const QString out = newFolder("out");
    QElapsedTimer clock;
    clock.start();
    const Run run = runAlbryn({"publish", project.file, "--style", "thumb", "--out", out + "/album.html",
                               "--host", chatty.address(), "--user", "ann"},
                              {{"ALBRYN_FTP_PASSWORD", "x"}});
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.errLines().last().startsWith("albryn: upload failed: FTP Connect Failed! / The server sent more "
                                              "than 20 preliminary replies to USER."),
             qPrintable(run.errLines().last()));
    QVERIFY2(run.errLines().filter("Code:150 Command:USER").size() == 21, qPrintable(run.err.left(4000)));
  }

  // Runs at the same time never share a work copy: a copy that another run keeps in the cache
  // folder under the name this run's shrunk picture once had is neither replaced, removed nor
  // sent, and the run leaves no work folder behind.
  void shrunkCopiesStayInTheRunsOwnFolder() {
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const Project project;
    const QString out = newFolder("out");
    const QString cacheHome = newFolder("cache");
    const QString cache = cacheHome + "/Albryn";
    QVERIFY(QDir().mkpath(cache));
    writeFile(cache + "/Rsizehill.jpg", "another run's copy");
    const Run run = runAlbryn({"publish", project.file, "--style", "thumb", "--out", out + "/album.html", "--host",
                               py.address(), "--user", "ann", "--shrink", "50"},
                              {{"ALBRYN_FTP_PASSWORD", "s3cret"}, {"XDG_CACHE_HOME", cacheHome}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(readFile(cache + "/Rsizehill.jpg"), QByteArray("another run's copy"));
    QCOMPARE(QImage(root + "/hill.jpg").size(), QSize(150, 200));
    QCOMPARE(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"FtpLog.log", "Rsizehill.jpg"}));
  }

  // The protocol log shows what a server sent as standard error shows it (no escape sequence
  // reaches whoever reads the log on a terminal), and only its owner can read the log and its
  // folder, also when an earlier run left them open to all.
  void theProtocolLogIsCleanAndOwnerOnly() {
    ScriptedFtpServer hostile("220 Hi\x1b]0;owned\x07\x1b[2J there\r\n", [](const QString& verb, const QString&) {
      return verb == "USER" ? QByteArray("530 No\x1b[31m way\x9b\r\n") : QByteArray();
    });
    const Project project;
    const QString out = newFolder("out");
    const QString cacheHome = newFolder("cache");
    const QString cache = cacheHome + "/Albryn";
    const QString log = cache + "/FtpLog.log";
    QVERIFY(QDir().mkpath(cache));
    writeFile(log, "an earlier line\n");
    QVERIFY(::chmod(QFile::encodeName(cache).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(log).constData(), 0644) == 0);
    const Run run = runAlbryn({"publish", project.file, "--style", "thumb", "--out", out + "/album.html", "--host",
                               hostile.address(), "--user", "ann"},
                              {{"ALBRYN_FTP_PASSWORD", "x"}, {"XDG_CACHE_HOME", cacheHome}});
    QCOMPARE(run.exitCode, 3);
    const QByteArray text = readFile(log);
    QVERIFY2(text.startsWith("an earlier line\n"), text.constData());
    QVERIFY2(text.contains(" < 220 Hi?]0;owned??[2J there\n") && text.contains(" < 530 No?[31m way?\n"),
             text.constData());
    for (const char* raw : {"\x1b", "\x07", "\xc2\x9b"}) QVERIFY2(!text.contains(raw), text.constData());
    QVERIFY2(run.err.contains("Response:No?[31m way?"), qPrintable(run.err));
    QCOMPARE(modeOf(log), 0600);
    QCOMPARE(modeOf(cache), 0700);
  }

  // Ctrl-C (or a hang-up, or a kill) at the password prompt gives the terminal its echo back
  // before the program ends as the signal would end it: a shell such as dash does not restore it.
  void aSignalAtThePasswordPromptRestoresTheTerminal_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-C") << "ctrl-c" << int(SIGINT);
    QTest::newRow("SIGTERM") << "TERM" << int(SIGTERM);
    QTest::newRow("SIGHUP") << "HUP" << int(SIGHUP);
  }
  void aSignalAtThePasswordPromptRestoresTheTerminal() {
    QFETCH(QString, how);
    QFETCH(int, signal);
    const Project project;
    const Run run = runProgram("/usr/bin/python3", {ALBRYN_PTY_SCRIPT, how, ALBRYN_EXECUTABLE, "publish", project.file,
                                                    "--style", "thumb", "--host", "127.0.0.1:1", "--user", "ann"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), QStringList({"echo on", "signal " + QString::number(signal)}));
  }

  // Ctrl-C or SIGTERM while large pictures are made into thumbnails: the build stops within half
  // a second with 128 + the signal's number, keeps the thumbnails made and leaves the page.
  void aSignalCancelsTheBuildAndKeepsThePage_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
  }
  void aSignalCancelsTheBuildAndKeepsThePage() {
    QFETCH(int, signal);
    const QString pictures = newFolder("pictures");
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    QVERIFY(image.save(pictures + "/big.jpg", "JPG", 95));
    webgen::ProjectData data;
    data.attributes = webgen::InitialPageAttributes();
    constexpr int kPictures = 40;
    for (int i = 0; i < kPictures; ++i) {
      data.paths << pictures + QStringLiteral("/big%1.jpg").arg(i);
      data.displayNames << QString();
      QVERIFY(QFile::copy(pictures + "/big.jpg", data.paths.last()));
    }
    const QString project = pictures + "/big.alb";
    QVERIFY(!webgen::WriteProjectFile(project, data));
    const QString out = newFolder("out");
    const QStringList build{"build", project, "--style", "thumb", "--out", out + "/album.html"};
    QCOMPARE(runAlbryn(build).exitCode, 0);  // the old page, without thumbnails
    const QByteArray oldPage = readFile(out + "/album.html");

    QProcess albryn;
    albryn.setProcessChannelMode(QProcess::SeparateChannels);
    albryn.start(ALBRYN_EXECUTABLE, build + QStringList{"--thumbnails", "--overwrite"});
    QVERIFY(albryn.waitForStarted());
    QString err;
    QElapsedTimer waited;
    waited.start();
    const QRegularExpression someMade(QStringLiteral(": [1-9][0-9]* of %1\n").arg(kPictures));
    while (!err.contains(someMade) && waited.elapsed() < 20'000) {
      albryn.waitForReadyRead(50);
      err += QString::fromUtf8(albryn.readAllStandardError());
    }
    QVERIFY2(albryn.state() == QProcess::Running, qPrintable(err));
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    QCOMPARE(::kill(pid_t(albryn.processId()), signal), 0);
    QVERIFY(albryn.waitForFinished(5'000));
    const qint64 stoppedAfter = sinceSignal.elapsed();
    err += QString::fromUtf8(albryn.readAllStandardError());
    QVERIFY2(stoppedAfter < 500, qPrintable(QString::number(stoppedAfter)));
    QCOMPARE(albryn.exitStatus(), QProcess::NormalExit);
    QCOMPARE(albryn.exitCode(), 128 + signal);

    QCOMPARE(readFile(out + "/album.html"), oldPage);
    const int kept = int(QDir(out).entryList({"thumb*.jpg"}).size());
    QVERIFY2(kept >= 1 && kept < kPictures, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("\nGeneration cancelled: %1 of %2 thumbnails made; the pages were not changed.\n")
                              .arg(kept)
                              .arg(kPictures)),
             qPrintable(err));
  }

  // Nobody listens on the port: the upload fails after a complete build.
  // A login folder that is not "/": a saved site's folder and a --folder written with the login
  // folder in front both land inside it, made where missing.
  void publishesBelowAHomeLoginFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("folder");  // "~" stands for the login folder
    QTest::addColumn<QString>("lands");
    QTest::newRow("vsftpd, saved site, new nested folder") << "vsftpd" << "" << "albums/trip";
    QTest::newRow("vsftpd, login folder in front") << "vsftpd" << "~/albums/trip" << "albums/trip";
    QTest::newRow("pyftpdlib, login folder in front") << "pyftpdlib" << "~/pics" << "pics";
  }
  void publishesBelowAHomeLoginFolder() {
    QFETCH(QString, kind);
    QFETCH(QString, folder);
    QFETCH(QString, lands);
    RealServer server(kind + "-home", newFolder("server"));
    START_SERVER(server);
    const Project project;
    const QString out = newFolder("out");
    QStringList arguments{"publish", project.file, "--style", "thumb", "--thumbnails", "--out", out + "/album.html"};
    QMap<QString, QString> environment;
    if (folder.isEmpty()) {
      SettingsStore store;
      upload::FtpSiteList(store).SaveFtpSlot(2, {server.address(), server.user, server.password, lands, ""});
      arguments << "--site" << "2";
    } else {
      arguments << "--host" << server.address() << "--user" << server.user << "--folder"
                << QString(folder).replace("~", server.remote);
      environment["ALBRYN_FTP_PASSWORD"] = server.password;
    }
    const Run run = runAlbryn(arguments, environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(holdsTheAlbum(server.path(lands), filesIn(out), project));
    QCOMPARE(QDir(server.disk).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{lands.section('/', 0, 0)});
  }

  void anUnreachableServerFailsTheUpload() {
    const Project project;
    const QString out = newFolder("out");
    const Run run = runAlbryn({"publish", project.file, "--style", "frame", "--out", out + "/album.html", "--host",
                               "127.0.0.1:" + QString::number(freePort())});
    QCOMPARE(run.exitCode, 3);
    QVERIFY(QFile::exists(out + "/album.html"));
    QVERIFY2(run.errLines().last().startsWith("albryn: upload failed: "), qPrintable(run.err));
  }

  // Publishing again sends only what changed, --all sends everything; an album file the user
  // removed from the server by hand is sent again.
  void publishSendsOnlyWhatChanged() {
    for (const char* library : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY})
      albryn::testing::registerComponentLibrary(library);
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const Project project;
    const QString out = newFolder("out");
    const QStringList publish{"publish", project.file, "--style", "thumb", "--overwrite", "--out",
                              out + "/album.html", "--host", py.address(), "--user", "ann"};
    const auto stores = [&](const QStringList& extra) {
      const qsizetype before = py.commands().size();
      const Run run = runAlbryn(publish + extra, {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
      if (run.exitCode != 0) qWarning("%s", qPrintable(run.err));
      return py.commands().mid(before).filter(QRegularExpression("^STOR "));
    };
    const qsizetype all = stores({}).size();
    QVERIFY(all >= 3);
    QCOMPARE(stores({}), QStringList{});
    QVERIFY(QFile::remove(root + "/album.html"));
    QCOMPARE(stores({}), QStringList{"STOR album.html.part"});
    QCOMPARE(stores({"--all"}).size(), all);
    QVERIFY(holdsTheAlbum(root, filesIn(out), project));
  }

  // A gallery publishes copies of the pictures without the place they were taken. With
  // --link-originals the build warns about the originals that carry a GPS position and publish
  // sends nothing, unless --allow-location says to send them as they are.
  void galleryOriginalsWithAPositionNeedConsent_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<bool>("sendsOriginals");
    QTest::newRow("build, linked") << "build" << QStringList{"--link-originals"} << 0 << true << false;
    QTest::newRow("publish, copies only") << "publish" << QStringList{} << 0 << false << false;
    QTest::newRow("publish, linked") << "publish" << QStringList{"--link-originals"} << 1 << true << false;
    QTest::newRow("publish, linked, allowed")
        << "publish" << QStringList{"--link-originals", "--allow-location"} << 0 << true << true;
  }
  void galleryOriginalsWithAPositionNeedConsent() {
    QFETCH(QString, command);
    QFETCH(QStringList, flags);
    QFETCH(int, exitCode);
    QFETCH(bool, warns);
    QFETCH(bool, sendsOriginals);
    const QString pictures = newFolder("pictures");
    const QString project = writeGalleryProject(pictures);
    QVERIFY(!project.isEmpty());
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const QString out = newFolder("out");

    QStringList arguments{command, project, "--style", "gallery", "--out", out + "/album.html"};
    if (command == "publish") arguments << "--host" << py.address() << "--user" << "ann";
    const Run run = runAlbryn(arguments + flags, {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    // The warning names the picture with a position, and only that one.
    const QStringList warnings = run.errLines().filter("carry the place where they were taken (GPS)");
    QCOMPARE(!warnings.isEmpty(), warns);
    for (const QString& warning : warnings)
      QVERIFY2(warning.endsWith(" / " + pictures + "/placed.jpg"), qPrintable(warning));
    if (command == "publish" && exitCode != 0) {
      QVERIFY2(run.errLines().last() == "albryn: nothing was uploaded; --allow-location sends them",
               qPrintable(run.err));
      QCOMPARE(QDir(root).entryList(QDir::Files), QStringList{});
    }

    // The copies, made and sent, hold no EXIF block; an original goes only with consent, as it is.
    const Files made = filesIn(out);
    QVERIFY(made.count("album-1-l.jpg") && made.count("album-2-t.jpg"));
    for (const auto& [name, bytes] : made)
      if (name.endsWith(".jpg")) QVERIFY2(!bytes.contains("Exif"), qPrintable(name));
    if (command == "build" || exitCode != 0) return;
    const Files sent = filesIn(root);
    for (const auto& [name, bytes] : made) QVERIFY2(sent.count(name) && sent.at(name) == bytes, qPrintable(name));
    QCOMPARE(sent.count("placed.jpg"), size_t(sendsOriginals));
    if (sendsOriginals) QCOMPARE(sent.at("placed.jpg"), readFile(pictures + "/placed.jpg"));
    QCOMPARE(sent.size(), made.size() + (sendsOriginals ? 2 : 0));
  }

  // Publishing a gallery again and removing what the album dropped keeps every file of the
  // gallery on the site: its copies, pages, stylesheet and script are the album's own.
  void galleryRepublishRemovesOnlyWhatTheAlbumDropped() {
    for (const char* library : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY})
      albryn::testing::registerComponentLibrary(library);
    const QString project = writeGalleryProject(newFolder("pictures"));
    QVERIFY(!project.isEmpty());
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const QString out = newFolder("out");
    const QStringList publish{"publish", project,      "--style", "gallery", "--out",           out + "/album.html",
                              "--host",  py.address(), "--user",  "ann",     "--delete-removed", "--overwrite",
                              "--folder", "site"};
    for (int run = 0; run < 2; ++run) {
      const Run done = runAlbryn(publish, {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
      QVERIFY2(done.exitCode == 0, qPrintable(done.err));
      QVERIFY2(!done.err.contains("Removed: "), qPrintable(done.err));
    }
    const Files made = filesIn(out), sent = filesIn(root + "/site");
    for (const auto& [name, bytes] : made) QVERIFY2(sent.count(name) && sent.at(name) == bytes, qPrintable(name));
  }

  // An animated GIF's animated copy is published and removed after the upload like the other
  // copies; once the picture stops moving, the copy is neither kept nor sent nor named, and
  // removing what the album dropped takes it off the site.
  void anAnimatedCopyIsPublishedUntilThePictureStopsMoving() {
    for (const char* library : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY})
      albryn::testing::registerComponentLibrary(library);
    const QString pictures = newFolder("pictures");
    writeFile(pictures + "/wave.gif", kAnimatedGif);
    writeJpeg(pictures + "/hill.jpg", 90, 120, QColor(200, 160, 40));
    webgen::ProjectData data;
    data.attributes = webgen::InitialPageAttributes();
    data.paths = {pictures + "/wave.gif", pictures + "/hill.jpg"};
    data.displayNames = {"Wave", "Hill"};
    const QString project = pictures + "/trip.alb";
    QVERIFY(!webgen::WriteProjectFile(project, data));
    const QString root = newFolder("server");
    PyFtpServer py(root, "ann", "s3cret");
    QVERIFY2(py.running(), qPrintable(py.error()));
    const QString out = newFolder("out");
    const auto publish = [&](const QStringList& flags) {
      const Run run = runAlbryn(QStringList{"publish", project, "--style", "gallery", "--overwrite", "--out",
                                            out + "/album.html", "--host", py.address(), "--user", "ann"} +
                                    flags,
                                {{"ALBRYN_FTP_PASSWORD", "s3cret"}});
      QVERIFY2(run.exitCode == 0, qPrintable(run.err));
      qWarning("%s", qPrintable(run.err));
    };
    qsizetype from = 0;  // the server's commands of the last publish start here
    const auto stored = [&](const QString& name) { return py.commands().mid(from).contains("STOR " + name + ".part"); };

    publish({});
    const Files made = filesIn(out);
    QVERIFY(made.count("album-1.gif") && !made.count("album-2.gif"));
    QVERIFY(made.at("album-1.gif").startsWith("GIF89a"));
    QCOMPARE(filesIn(root), made);

    writeFile(pictures + "/wave.gif", kGif);
    from = py.commands().size();
    publish({"--all", "--delete-removed"});
    QVERIFY(!QFile::exists(out + "/album-1.gif"));
    QVERIFY(stored("album-1-m.jpg") && !stored("album-1.gif"));
    QVERIFY(!filesIn(root).count("album-1.gif"));  // taken off the site too
    QVERIFY(!readFile(out + "/album.html").contains("album-1.gif"));

    writeFile(pictures + "/wave.gif", kAnimatedGif);
    publish({});
    QVERIFY(filesIn(out).count("album-1.gif"));
    QVERIFY(readFile(out + "/album.html").contains("album-1.gif"));
    publish({"--delete-after"});
    QVERIFY(filesIn(root).count("album-1.gif"));
    QCOMPARE(filesIn(out), Files{});
  }

  // A failed upload says why in its own words, not in those of a warning the build gave.
  void aGalleryUploadFailureIsNamedAfterTheUpload() {
    const QString project = writeGalleryProject(newFolder("pictures"));
    QVERIFY(!project.isEmpty());
    const QString out = newFolder("out");
    const Run run = runAlbryn({"publish", project, "--style", "gallery", "--link-originals", "--allow-location",
                               "--out", out + "/album.html", "--host", "127.0.0.1:" + QString::number(freePort())});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.errLines().last().startsWith("albryn: upload failed: ") && !run.errLines().last().contains("GPS"),
             qPrintable(run.err));
  }
};

QTEST_MAIN(CliCommandTest)
#include "cli_command_test.moc"
