#include "command_arguments.h"

#include <functional>
#include <map>

namespace albryn::cli {

namespace {

const QString kBuild = QStringLiteral("build");
const QString kPublish = QStringLiteral("publish");

// One option: whether it takes a value, and what it does with it (an error text, or empty).
struct Option {
  bool takesValue = false;
  std::function<QString(Command&, const QString& value)> apply;
};

Option flag(bool BuildRequest::*field) {
  return {false, [field](Command& c, const QString&) {
            c.build.*field = true;
            return QString();
          }};
}

Option publishFlag(bool PublishRequest::*field) {
  return {false, [field](Command& c, const QString&) {
            c.publish.*field = true;
            return QString();
          }};
}

// --auto-space (on) or --no-auto-space: one of them, as often as given, but not both.
Option autoSpaceFlag(bool on) {
  return {false, [on](Command& c, const QString&) {
            if (c.build.autoSpace && *c.build.autoSpace != on)
              return QStringLiteral("--auto-space and --no-auto-space exclude each other");
            c.build.autoSpace = on;
            return QString();
          }};
}

// A whole number in [low, high], or nothing.
std::optional<int> numberIn(const QString& text, int low, int high) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < low || n > high) return std::nullopt;
  return n;
}

std::map<QString, Option> buildOptions() {
  return {
      {"--style",
       {true,
        [](Command& c, const QString& word) {
          const auto style = webgen::StyleFromWord(word);
          if (!style)
            return "unknown style \"" + word +
                   "\" (frame, linkthumb, framethumb, thumb, udscroll, lrscroll or gallery)";
          c.build.style = *style;
          return QString();
        }}},
      {"--thumbnails", flag(&BuildRequest::thumbnails)},
      {"--drive-paths", flag(&BuildRequest::drivePaths)},
      {"--link-originals", flag(&BuildRequest::linkOriginals)},
      {"--overwrite", flag(&BuildRequest::overwrite)},
      {"--auto-space", autoSpaceFlag(true)},
      {"--no-auto-space", autoSpaceFlag(false)},
      {"--out", {true, [](Command& c, const QString& path) { c.build.out = path; return QString(); }}},
  };
}

std::map<QString, Option> publishOptions() {
  std::map<QString, Option> options = buildOptions();
  options.insert({
      {"--site",
       {true,
        [](Command& c, const QString& text) {
          c.publish.site = numberIn(text, 1, 15);
          return c.publish.site ? QString() : "--site must be a saved site's row, 1 to 15, not \"" + text + "\"";
        }}},
      {"--host", {true, [](Command& c, const QString& host) { c.publish.host = host; return QString(); }}},
      {"--user", {true, [](Command& c, const QString& user) { c.publish.user = user; return QString(); }}},
      {"--folder", {true, [](Command& c, const QString& folder) { c.publish.folder = folder; return QString(); }}},
      {"--shrink",
       {true,
        [](Command& c, const QString& text) {
          const auto percent = numberIn(text, 1, 100);
          if (!percent) return "--shrink must be a percentage from 1 to 100, not \"" + text + "\"";
          c.publish.shrinkPercent = QString::number(*percent);
          return QString();
        }}},
      {"--connections",
       {true,
        [](Command& c, const QString& text) {
          c.publish.connections = numberIn(text, 1, 8);
          return c.publish.connections ? QString() : "--connections must be a number from 1 to 8, not \"" + text + "\"";
        }}},
      {"--delete-after", publishFlag(&PublishRequest::deleteAfter)},
      {"--all", publishFlag(&PublishRequest::all)},
      {"--delete-removed", publishFlag(&PublishRequest::deleteRemoved)},
      {"--allow-location", publishFlag(&PublishRequest::allowLocation)},
      {"--sftp", publishFlag(&PublishRequest::sftp)},
      {"--accept-new-host-key", publishFlag(&PublishRequest::acceptNewHostKey)},
  });
  return options;
}

// The error of a finished parse, or empty when the command is complete.
QString missingPart(const Command& command, bool styleGiven) {
  if (command.build.project.isEmpty()) return QStringLiteral("no project file given");
  if (!styleGiven) return QStringLiteral("--style is required");
  if (command.kind != CommandKind::Publish) return {};
  const PublishRequest& p = command.publish;
  if (p.site && !p.host.isEmpty()) return QStringLiteral("--site and --host exclude each other");
  if (!p.site && p.host.isEmpty()) return QStringLiteral("publish needs --site N or --host H");
  return {};
}

}  // namespace

bool IsCommandLine(const QStringList& arguments) {
  if (arguments.isEmpty()) return false;
  const QString& first = arguments.first();
  return first == kBuild || first == kPublish || first == "--help" || first == "--version" ||
         first == "--components";
}

ParsedArguments ParseArguments(const QStringList& arguments) {
  if (arguments.contains("--help") || arguments.contains("-h")) return {Command{}, {}};
  if (arguments.value(0) == "--version") return {Command{CommandKind::Version, {}, {}}, {}};
  if (arguments.value(0) == "--components") return {Command{CommandKind::Components, {}, {}}, {}};
  Command command;
  if (arguments.value(0) == kBuild)
    command.kind = CommandKind::Build;
  else if (arguments.value(0) == kPublish)
    command.kind = CommandKind::Publish;
  else
    return {std::nullopt, "unknown command \"" + arguments.value(0) + "\" (build or publish)"};

  const std::map<QString, Option> options =
      command.kind == CommandKind::Publish ? publishOptions() : buildOptions();
  bool styleGiven = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (!argument.startsWith('-') || argument == "-") {
      if (!command.build.project.isEmpty()) return {std::nullopt, "unexpected argument \"" + argument + "\""};
      command.build.project = argument;
      continue;
    }
    const qsizetype equals = argument.indexOf('=');
    const QString name = equals < 0 ? argument : argument.left(equals);
    if (name == "--password")
      return {std::nullopt, QStringLiteral("--password is not accepted: the password comes from the saved "
                                           "site, ALBRYN_FTP_PASSWORD or the prompt")};
    const auto found = options.find(name);
    if (found == options.end()) return {std::nullopt, "unknown option \"" + name + "\""};
    const Option& option = found->second;
    QString value;
    if (option.takesValue) {
      if (equals >= 0)
        value = argument.mid(equals + 1);
      else if (i + 1 < arguments.size())
        value = arguments[++i];
      else
        return {std::nullopt, name + " needs a value"};
    } else if (equals >= 0) {
      return {std::nullopt, name + " takes no value"};
    }
    if (const QString error = option.apply(command, value); !error.isEmpty()) return {std::nullopt, error};
    styleGiven = styleGiven || name == "--style";
  }
  if (const QString error = missingPart(command, styleGiven); !error.isEmpty()) return {std::nullopt, error};
  return {command, {}};
}

QString UsageText() {
  return QStringLiteral(
      "Usage:\n"
      "  albryn                      start the window\n"
      "  albryn build PROJECT.alb --style WORD [--thumbnails] [--drive-paths]\n"
      "               [--auto-space | --no-auto-space] [--out PAGE.html] [--overwrite]\n"
      "               [--link-originals]\n"
      "  albryn publish PROJECT.alb BUILD-OPTIONS (--site N | --host H) [--user U]\n"
      "               [--folder F] [--shrink PERCENT] [--delete-after] [--all]\n"
      "               [--delete-removed] [--allow-location] [--connections N]\n"
      "               [--sftp] [--accept-new-host-key]\n"
      "  albryn --help | --version | --components\n"
      "\n"
      "build makes the album of a saved project in one of the styles frame, linkthumb,\n"
      "framethumb, thumb, udscroll, lrscroll or gallery, into --out or beside the project\n"
      "(PROJECT.html). Without --overwrite nothing is written when a page or thumbnail\n"
      "the build writes already exists (the index page, PAGEMain.html and PAGELink.html\n"
      "of the frame styles, thumbNAME.jpg beside them), or a different file has the name\n"
      "of a background's or the sound's copy. A picture that is no JPEG or GIF, a\n"
      "background that is no picture, a sound that is no sound file, and two files that\n"
      "would have one name on the site fail the build before anything is written.\n"
      "Automatic space replacement follows the window's option unless a flag sets it.\n"
      "The gallery publishes copies of the pictures without their metadata; with\n"
      "--link-originals it also publishes the originals, and publish then refuses to\n"
      "send originals that carry a GPS position unless --allow-location is given.\n"
      "\n"
      "publish builds the same way, then uploads the album to saved site N (1 to 15) or\n"
      "to host H. The password comes from the saved site, the environment variable\n"
      "ALBRYN_FTP_PASSWORD, or a prompt when a terminal is attached. --shrink sends the\n"
      "pictures at PERCENT of their size; --delete-after removes the pages, thumbnails\n"
      "and copies the build wrote once everything arrived. Only the files that changed\n"
      "since the last publish to the same folder are sent (by the record of what was\n"
      "published and the server's listing) unless --all is given. --delete-removed\n"
      "removes, after everything arrived, the files an earlier publish put in the\n"
      "folder that the album no longer has; other files there are never touched.\n"
      "--connections sends up to N files at once (1 to 8; the window's advanced FTP\n"
      "settings otherwise, 3 unless changed there); the pages go after every other file.\n"
      "--sftp publishes over SSH (port 22 unless the host names one), as does a saved\n"
      "site whose encryption is SFTP; the login uses the SSH agent, the keys in\n"
      "~/.ssh (a passphrase is asked on a terminal) and the password when one is\n"
      "given. The server's host key must be in ~/.ssh/known_hosts; with\n"
      "--accept-new-host-key a new one is added (its fingerprint is printed). A\n"
      "changed host key is always refused.\n"
      "\n"
      "--components creates an object of each component library (TesselDLL, KestrelDLL,\n"
      "Plover) by class identity and names the library it came from; it exits with 1\n"
      "when one cannot be created.\n"
      "\n"
      "Exit status: 0 everything was written or arrived, 1 the build failed, 2 wrong\n"
      "arguments or a missing project, output folder or password, 3 the upload failed,\n"
      "4 the pages were written but some pictures got no thumbnail (publish then\n"
      "uploads nothing).\n");
}

}  // namespace albryn::cli
