#pragma once
// The arguments of the command-line mode: "albryn build ..." and "albryn publish ...", read
// before any application object exists (QApplication would claim "-style" and others).
#include <QString>
#include <QStringList>
#include <optional>

#include "page_styles.h"

namespace albryn::cli {

// What "build" needs, and the first half of what "publish" needs.
struct BuildRequest {
  QString project;  // the ".alb" file
  webgen::PageStyle style = webgen::PageStyle::Frame;
  bool thumbnails = false;
  bool drivePaths = false;
  std::optional<bool> autoSpace;  // nothing: as the window's option in the settings store
  QString out;                    // the index page; empty: beside the project
  bool overwrite = false;
  bool linkOriginals = false;  // the gallery publishes and links the original pictures
};

struct PublishRequest {
  std::optional<int> site;  // a saved site, 1 to 15
  QString host;
  std::optional<QString> user, folder;  // given: they replace the saved site's
  QString shrinkPercent = QStringLiteral("100");
  bool deleteAfter = false;
  bool all = false;            // every file is sent, not only what changed
  bool deleteRemoved = false;  // files an earlier publish put there and the album dropped go
  bool allowLocation = false;  // send linked originals even when they carry a GPS position
  std::optional<int> connections;  // files sent at once; nothing: as the window's settings
  bool sftp = false;           // the site is reached over SSH, whatever a saved site says
  bool acceptNewHostKey = false;  // an SSH host key not yet in known_hosts is trusted and added
};

enum class CommandKind { Help, Version, Components, Build, Publish };

struct Command {
  CommandKind kind = CommandKind::Help;
  BuildRequest build;
  PublishRequest publish;
};

// A parse: the command, or the one-line description of the first wrong argument.
struct ParsedArguments {
  std::optional<Command> command;
  QString error;
};

// Whether the program runs in the command-line mode: the first argument is a command word,
// "--help", "--version" or "--components".
bool IsCommandLine(const QStringList& arguments);

// arguments without the program name.
ParsedArguments ParseArguments(const QStringList& arguments);

// The text of "--help".
QString UsageText();

}  // namespace albryn::cli
