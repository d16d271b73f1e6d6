#pragma once
// One generation of the album: the picture records, the index page's location, the background
// copies, the thumbnails and the pages of the chosen style, with every message.
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

#include "album_thumbnail.h"
#include "dialog_services.h"
#include "file_set.h"
#include "gallery_pictures.h"
#include "image_records.h"
#include "page_attributes.h"
#include "page_styles.h"
#include "page_writers.h"
#include "thumbnails.h"

namespace albryn::webgen {

inline const QString kAlbumWord = QStringLiteral("Albryn Web Page");

// What a generation leaves behind for the upload and the project file.
struct GenerationState {
  std::vector<ImageRecord> records;
  QString outputFolder;    // ends in '/'
  QString outputBaseName;
  StyleFlags flags;
  // The files the last generation wrote (pages, thumbnails, copies of the backgrounds and the
  // sound), each as it was once written: the delete after an upload removes these and nothing
  // else, and only while they are still those files. Empty until a generation succeeds.
  std::vector<FileMark> writtenFiles;
  // The pictures the last generation that wrote its pages left without a thumbnail (in the
  // gallery: without copies, so left out), with why.
  std::vector<ThumbnailFailure> thumbnailFailures;

  QString indexPagePath() const { return outputFolder + outputBaseName + QStringLiteral(".html"); }
};

struct GenerationOptions {
  bool thumbnails = true;          // make and use thumbnail pictures
  bool drivePaths = false;         // pages name the pictures by their local paths
  bool autoSpaceReplacement = false;
  bool linkOriginals = false;      // the gallery links its pages to the original pictures
};

// The image list and the page attributes a generation reads.
struct AlbumInput {
  QStringList paths;
  QStringList displayNames;
  PageAttributes attributes;
  GenerationOptions options;
};

struct GenerationServices {
  ui::DialogServices& dialogs;
  ResizeFunction resize;         // the image operation that writes a thumbnail (required)
  ThumbnailProgress progress;    // shows how many thumbnails are done (may be empty)
  // What besides the size shapes resize's thumbnails (ThumbnailRun).
  QString thumbnailShape = kAlbumThumbnailShape;
  // Raised to cancel: no further thumbnail (or gallery copy) is started, the ones being made
  // stop, and no page is written (may be null).
  const std::atomic<bool>* cancel = nullptr;
  GalleryCopyFunction galleryCopies = MakeGalleryCopies;  // makes one picture's gallery copies
};

// The message of a cancelled generation.
QString CancelledText(int made, int toMake);

// Asks where to save the index page (the save dialog starts at genhtmlEntry). Names that end in
// neither ".html" nor ".htm" get ".html". The index page is always written as folder + base name
// + ".html", and genhtmlEntry records that path, so preview, editing and upload open the page
// that was written even when the name was chosen with ".htm". When that page exists, the user is
// asked whether to replace it, and the dialog opens again on No. Nothing when cancelled.
std::optional<QString> ChooseOutputFile(ui::DialogServices& dialogs, QString& genhtmlEntry,
                                        GenerationState& state);

// The generate command after the style chooser returned style: rebuilds the records from the
// image list and runs GenerateWebPage. Returns whether the pages were written.
bool GenerateAlbum(PageStyle style, const AlbumInput& input, GenerationState& state,
                   QString& genhtmlEntry, const GenerationServices& services);

// One generation with the records already built: the empty-list message, the style's flags, the
// font tags, the output file, the checks before anything is written (CheckAlbum: a file that may
// not leave the disk, two files with one name on the site; either is shown as the generation's
// failure), the question before each copy of a background or the sound replaces a different file
// of the same name in the output folder (No ends the generation with nothing written), the
// background copies, the thumbnails (before any page, so that a cancelled generation changes no
// page), the writer and the closing message, then one warning that lists the pictures that got
// no thumbnail (when any). A cancelled generation shows CancelledText and returns false.
bool GenerateWebPage(PageStyle style, const AlbumInput& input, GenerationState& state,
                     QString& genhtmlEntry, const GenerationServices& services);

}  // namespace albryn::webgen
