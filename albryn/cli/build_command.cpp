#include "build_command.h"

#include <QFileInfo>

#include "album_check.h"
#include "album_thumbnail.h"
#include "generated_files.h"
#include "paths.h"
#include "project_file.h"

namespace albryn::cli {

QString IndexPageFor(const BuildRequest& request) {
  const QString project = QFileInfo(request.project).absoluteFilePath();
  QString chosen = request.out.isEmpty() ? FolderOf(project) + BaseNameOf(project) + QStringLiteral(".html")
                                         : QFileInfo(request.out).absoluteFilePath();
  const QString lower = chosen.toLower();
  if (!lower.endsWith(QStringLiteral(".html")) && !lower.endsWith(QStringLiteral(".htm")))
    chosen += QStringLiteral(".html");
  return FolderOf(chosen) + BaseNameOf(chosen) + QStringLiteral(".html");
}

int RunBuild(const BuildRequest& request, bool storedAutoSpace, BatchDialogServices& dialogs,
             ConsoleReport& report, BuiltAlbum& album, const std::atomic<bool>* cancel) {
  webgen::ProjectData project;
  const webgen::LoadResult load = webgen::ReadProjectFile(request.project, project);
  if (load.outcome == webgen::LoadOutcome::Failed) {
    report.line("albryn: the project file " + request.project + " could not be read: " +
                QString::number(load.failure.number) + " " + load.failure.description);
    return kBuildFailed;
  }
  album.attributes = project.attributes;
  album.autoSpace = request.autoSpace.value_or(storedAutoSpace);
  const webgen::AlbumInput input{
      .paths = project.paths,
      .displayNames = project.displayNames,
      .attributes = project.attributes,
      .options = {.thumbnails = request.thumbnails,
                  .drivePaths = request.drivePaths,
                  .autoSpaceReplacement = album.autoSpace,
                  .linkOriginals = request.linkOriginals},
  };
  const QString indexPage = IndexPageFor(request);
  if (!QFileInfo(FolderOf(indexPage)).isDir()) {
    report.line("albryn: the folder " + FolderOf(indexPage) + " for the pages does not exist");
    return kWrongArguments;
  }
  // A file that may not leave the disk, or two with one name on the site, fail the build before
  // anything is looked at or written; the generation checks the same again.
  if (const std::optional<WriteFailure> refused = webgen::CheckAlbum(request.style, input, indexPage)) {
    report.line("albryn: build failed: " + OneLine(refused->description));
    return kBuildFailed;
  }
  if (!request.overwrite) {
    const QStringList existing = webgen::FilesInTheWay(request.style, input, indexPage);
    if (!existing.isEmpty()) {
      report.line("albryn: build failed: " + NamedList(existing) +
                  (existing.size() == 1 ? " already exists (--overwrite replaces it)"
                                        : " already exist (--overwrite replaces them)"));
      return kBuildFailed;
    }
  }
  dialogs.answerSaveWith(indexPage, request.overwrite);
  QString genhtml = indexPage;
  const webgen::ThumbnailProgress progress = [&report](const webgen::ThumbnailCount& count) {
    if (count.checking)
      report.line(webgen::CheckingText(count));
    else
      report.progress(webgen::MakingText(count), count.done, count.toMake);
  };
  if (!webgen::GenerateAlbum(request.style, input, album.state, genhtml,
                             {dialogs, webgen::MakeAlbumThumbnail, progress, webgen::kAlbumThumbnailShape, cancel})) {
    if (cancel && cancel->load()) return kCancelled;  // the generation said so
    const QString reason = !dialogs.refusal().isEmpty() ? dialogs.refusal() : dialogs.lastMessage();
    report.line("albryn: build failed: " + (reason.isEmpty() ? QStringLiteral("nothing was written") : reason));
    return kBuildFailed;
  }
  const QString built = album.state.indexPagePath() + ": " + QString::number(album.state.records.size()) +
                        " pictures, style " + webgen::StyleWord(request.style);
  // Pictures without a thumbnail (listed above in a warning): the album is not what was asked
  // for. Other warnings (a gallery's colours or located originals) leave it whole.
  if (!album.state.thumbnailFailures.empty()) {
    report.line("albryn: built " + built + ", with pictures missing their thumbnails (listed above)");
    return kThumbnailsMissing;
  }
  report.line("Built " + built + ".");
  return kSucceeded;
}

}  // namespace albryn::cli
