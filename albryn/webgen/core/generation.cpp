#include "generation.h"

#include <QSet>
#include <utility>

#include "album_check.h"
#include "file_filter.h"
#include "gallery_generation.h"
#include "generated_files.h"
#include "paths.h"

namespace albryn::webgen {

namespace {

PageJob MakeJob(const AlbumInput& input, const GenerationState& state, const FontTags& tags,
                const BackgroundValues& backgrounds) {
  PageJob job;
  job.title = input.attributes.title;
  job.outputFolder = state.outputFolder;
  job.baseName = state.outputBaseName;
  job.tags = tags;
  job.backgrounds = backgrounds;
  job.mainBackIsColor = input.attributes.display.backIsColor;
  job.linkBackIsColor = input.attributes.link.backIsColor;
  job.linkFontColor = input.attributes.link.font.colorText;
  job.soundPath = input.attributes.soundPath;
  job.flags = state.flags;
  job.thumbnails = input.options.thumbnails;
  job.drivePaths = input.options.drivePaths;
  job.autoSpaceReplacement = input.options.autoSpaceReplacement;
  job.linkOriginals = input.options.linkOriginals;
  job.pictureCount = int(state.records.size());
  return job;
}

// The warning that names the pictures without a thumbnail, a bounded list of them.
QString ThumbnailFailureText(PageStyle style, const std::vector<ThumbnailFailure>& failures) {
  constexpr size_t kListed = 20;
  QString text = style == PageStyle::Gallery
                     ? QStringLiteral("No copies could be made for these pictures; the gallery leaves them out:")
                     : QStringLiteral("No thumbnail could be made for these pictures; the page shows "
                                      "them at full size:");
  for (size_t i = 0; i < failures.size() && i < kListed; ++i)
    text += QStringLiteral("\r\n") + failures[i].source + QStringLiteral(" (") +
            failures[i].reason + QStringLiteral(")");
  if (failures.size() > kListed)
    text += QStringLiteral("\r\nand %1 more.").arg(failures.size() - kListed);
  return text;
}

// The pages the writers wrote, the thumbnails made and the other files (copies, gallery files).
std::vector<FileMark> MarkWrittenFiles(const GenerationState& state, const QStringList& copies) {
  const QString folder = state.outputFolder;
  QStringList written{state.indexPagePath()};
  if (state.flags.useFrames)
    written << folder + DisplayPageName(state.outputBaseName) << folder + LinkPageName(state.outputBaseName);
  QSet<QString> thumbnails;
  for (const ImageRecord& r : state.records) {
    if (!r.hasThumbnail()) continue;
    const QString thumbnail = folder + r.thumbnailBase + r.extension;
    if (thumbnails.contains(thumbnail)) continue;
    thumbnails.insert(thumbnail);
    written << thumbnail;
  }
  written << copies;
  std::vector<FileMark> marks;
  marks.reserve(size_t(written.size()));
  for (const QString& path : written)
    if (const std::optional<FileMark> mark = MarkFile(path)) marks.push_back(*mark);
  return marks;
}

}  // namespace

QString CancelledText(int made, int toMake) {
  return QStringLiteral("Generation cancelled: %1 of %2 thumbnails made; the pages were not changed.")
      .arg(made)
      .arg(toMake);
}

std::optional<QString> ChooseOutputFile(ui::DialogServices& dialogs, QString& genhtmlEntry,
                                        GenerationState& state) {
  ui::FileRequest request;
  request.filter = QStringLiteral("HTML (*.html)|*.html|HTM (*.htm)|*.htm|All (*.*)|*.*");
  request.defaultExtension = QStringLiteral("HTML");
  request.initialName = genhtmlEntry;
  // The index page written is not always the name chosen (".htm" is written as ".html", and
  // ".html" is added to other names), so the overwrite question is asked here, about the file
  // really written; declining it opens the dialog again, as the dialog's own question would.
  ui::FileRequest overwriteQuestion = request;
  overwriteQuestion.defaultExtension.clear();
  overwriteQuestion.confirmOverwrite = true;
  const QString dialogTitle = ui::shownFileDialogTitle(request, true);
  for (;;) {
    const std::optional<QString> chosen = dialogs.saveFile(request);
    if (!chosen || chosen->trimmed().isEmpty()) return std::nullopt;
    QString name = *chosen;
    const QString lower = name.toLower();
    if (!lower.endsWith(QStringLiteral(".html")) && !lower.endsWith(QStringLiteral(".htm")))
      name += QStringLiteral(".html");
    const QString indexPage = FolderOf(name) + BaseNameOf(name) + QStringLiteral(".html");
    if (!ui::finishSave(dialogs, overwriteQuestion, indexPage, 0, dialogTitle)) continue;
    state.outputBaseName = BaseNameOf(name);
    state.outputFolder = FolderOf(name);
    genhtmlEntry = state.indexPagePath();
    return genhtmlEntry;
  }
}

bool GenerateAlbum(PageStyle style, const AlbumInput& input, GenerationState& state,
                   QString& genhtmlEntry, const GenerationServices& services) {
  state.flags.useFrames = false;
  state.flags.thumbsInMain = false;
  state.records = BuildImageRecords(input.paths, input.displayNames,
                                    input.options.autoSpaceReplacement);
  return GenerateWebPage(style, input, state, genhtmlEntry, services);
}

bool GenerateWebPage(PageStyle style, const AlbumInput& input, GenerationState& state,
                     QString& genhtmlEntry, const GenerationServices& services) {
  ui::DialogServices& dialogs = services.dialogs;
  if (input.paths.isEmpty()) {
    dialogs.message(QStringLiteral("No Images in list, cannot Generate ") + kAlbumWord);
    return false;
  }
  state.flags = FlagsForStyle(style, state.flags);
  const FontTags tags = BuildFontTags(input.attributes);
  if (!ChooseOutputFile(dialogs, genhtmlEntry, state)) return false;
  const auto showFailure = [&](const WriteFailure& failure) {
    dialogs.message(
        FailureText(QStringLiteral("Error Generating ") + kAlbumWord + QStringLiteral("!"), failure),
        ui::MessageIcon::Warning);
  };
  state.writtenFiles.clear();
  if (const std::optional<WriteFailure> refused = CheckAlbum(style, input, state.indexPagePath())) {
    showFailure(*refused);
    return false;
  }
  for (const QString& copy :
       CopiesInTheWay(input.attributes, state.outputFolder, input.options.autoSpaceReplacement))
    if (dialogs.message(ui::replaceQuestion(copy), ui::MessageIcon::Warning, ui::MessageButtons::YesNo) !=
        ui::Answer::Yes)
      return false;
  FileSet pictures;
  for (const QString& path : input.paths) pictures.add(path);
  const PreparedBackgrounds backgrounds = PrepareBackgrounds(input.attributes, state.outputFolder,
                                                             input.options.autoSpaceReplacement, pictures);
  if (backgrounds.failure) {
    showFailure(*backgrounds.failure);
    return false;
  }
  const PageJob job = MakeJob(input, state, tags, backgrounds.values);

  // The thumbnails are made before any page is written, once, and the writers find them made.
  ThumbnailOutcome thumbnails;
  bool thumbnailsRun = false;
  const ThumbnailStep makeThumbnails = [&](std::vector<ImageRecord>& records) {
    if (std::exchange(thumbnailsRun, true)) return;
    ui::BusyPointer busy(dialogs, ui::BusyKind::Hourglass);
    thumbnails = MakeThumbnails(records, job.outputFolder, job.autoSpaceReplacement, services.resize,
                                {services.thumbnailShape, services.progress, services.cancel});
  };
  if (job.thumbnails && ShowsThumbnails(state.flags)) makeThumbnails(state.records);
  const auto showCancelled = [&](const ThumbnailOutcome& made) {
    dialogs.message(CancelledText(made.made, made.count.toMake), ui::MessageIcon::Warning);
    return false;
  };
  if (thumbnails.cancelled || (services.cancel && services.cancel->load())) return showCancelled(thumbnails);
  const ShowMessage show = [&](const QString& text) { dialogs.message(text); };
  QStringList written = backgrounds.copies;
  WriteOutcome failure;
  if (style == PageStyle::Gallery) {
    GalleryOutcome gallery = GenerateGallery(job, input.attributes, state.records, dialogs,
                                             {services.galleryCopies, services.progress, services.cancel});
    if (gallery.copies.cancelled) return showCancelled(gallery.copies);
    failure = gallery.failure;
    thumbnails.failures = std::move(gallery.copies.failures);
    written << gallery.written;
  } else {
    failure = WriteStylePages(style, job, state.records, makeThumbnails, show);
  }
  if (failure) {
    showFailure(*failure);
    return false;
  }
  state.writtenFiles = MarkWrittenFiles(state, written);
  state.thumbnailFailures = thumbnails.failures;
  dialogs.message(QStringLiteral("Creation of ") + kAlbumWord + QStringLiteral(" Completed!"),
                  ui::MessageIcon::Information);
  if (!thumbnails.failures.empty())
    dialogs.message(ThumbnailFailureText(style, thumbnails.failures), ui::MessageIcon::Warning);
  return true;
}

}  // namespace albryn::webgen
