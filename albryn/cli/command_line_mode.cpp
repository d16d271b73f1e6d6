#include "command_line_mode.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "build_command.h"
#include "cancel_signals.h"
#include "component_check.h"
#include "gallery_location.h"
#include "image_operations.h"
#include "publish_command.h"
#include "window_arguments.h"

namespace albryn::cli {

namespace {

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

void PrintOut(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
}

int Run(const Command& command, const std::function<bool(const SettingsStore&)>& storedAutoSpace,
        ConsoleReport& report) {
  const QString& project = command.build.project;
  if (!QFileInfo(project).isFile()) {
    report.line("albryn: the project file " + project +
                (QFileInfo::exists(project) ? " is not a regular file" : " does not exist"));
    return kWrongArguments;
  }
  SettingsStore store;
  std::optional<UploadTarget> target;
  if (command.kind == CommandKind::Publish) {
    QString error;
    target = ResolveTarget(command.publish, store, error);
    if (!target) {
      report.line("albryn: " + error);
      return kWrongArguments;
    }
  }

  const ImageLibrary imageLibrary;
  BatchDialogServices dialogs([&report](const QString& line) { report.line(line); });
  BuiltAlbum album;
  int built = kBuildFailed;
  {
    const CancelSignals cancelSignals;
    built = RunBuild(command.build, storedAutoSpace(store), dialogs, report, album, &cancelSignals.raised());
    if (built == kCancelled) return cancelSignals.exitStatus();
  }
  // An album with pictures missing their thumbnails is not put on the site: it would replace
  // whatever is there with pages that lack them (and a picture that moved cannot be sent).
  if (target && built == kThumbnailsMissing)
    report.line(QStringLiteral("albryn: nothing was uploaded, since the album lacks thumbnails"));
  if (built != kSucceeded) return built;
  if (!target) return kSucceeded;
  if (command.build.style == webgen::PageStyle::Gallery && command.build.linkOriginals &&
      !command.publish.allowLocation) {
    QStringList paths;
    for (const webgen::ImageRecord& r : album.state.records) paths << r.sourcePath();
    const QStringList located = webgen::PicturesWithLocation(paths);
    if (!located.isEmpty()) {
      report.line("albryn: " + OneLine(webgen::LocationWarning(located)));
      report.line(QStringLiteral("albryn: nothing was uploaded; --allow-location sends them"));
      return kBuildFailed;
    }
  }
  // The upload's messages of its own, so that a failure is not named after a build warning.
  BatchDialogServices uploadDialogs([&report](const QString& line) { report.line(line); });
  return RunUpload(album, *target, command.publish, store, uploadDialogs, report);
}

}  // namespace

bool WantsCommandLine(int argc, char** argv) { return IsCommandLine(ArgumentsOf(argc, argv)); }

std::optional<int> RefuseWindowArguments(int argc, char** argv) {
  const QStringList arguments = ArgumentsOf(argc, argv);
  QString problem = WindowArgumentsProblem(arguments);
  const bool wrongArguments = !problem.isEmpty();
  if (!wrongArguments) problem = NoDisplayProblem(arguments);
  if (problem.isEmpty()) return std::nullopt;
  ConsoleReport report(stderr, isatty(STDERR_FILENO) == 1);
  report.line("albryn: " + problem);
  if (wrongArguments) report.line(ShortUsage());
  return kWrongArguments;
}

int RunCommandLine(int argc, char** argv, const std::function<bool(const SettingsStore&)>& storedAutoSpace) {
  ConsoleReport report(stderr, isatty(STDERR_FILENO) == 1);
  const ParsedArguments parsed = ParseArguments(ArgumentsOf(argc, argv));
  if (!parsed.command) {
    report.line("albryn: " + parsed.error);
    report.line(ShortUsage());
    return kWrongArguments;
  }
  switch (parsed.command->kind) {
    case CommandKind::Help:
      PrintOut(UsageText());
      return kSucceeded;
    case CommandKind::Version:
      PrintOut(QStringLiteral("albryn " ALBRYN_VERSION "\n"));
      return kSucceeded;
    case CommandKind::Components:
      return ReportComponents(stdout, stderr);
    default:
      break;
  }
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Albryn"));
  QCoreApplication::setOrganizationName(QStringLiteral("Albryn"));
  return Run(*parsed.command, storedAutoSpace, report);
}

}  // namespace albryn::cli
