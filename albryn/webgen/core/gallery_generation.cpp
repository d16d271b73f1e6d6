#include "gallery_generation.h"

#include "gallery_files.h"
#include "gallery_location.h"
#include "gallery_look.h"
#include "gallery_page.h"

namespace albryn::webgen {

GalleryOutcome GenerateGallery(const PageJob& job, const PageAttributes& attributes,
                               const std::vector<ImageRecord>& records, ui::DialogServices& dialogs,
                               const GalleryRun& run) {
  GalleryOutcome outcome;
  const QStringList lowContrast = LowContrastPairs(attributes);
  if (!lowContrast.isEmpty())
    dialogs.message(QStringLiteral("These colours are hard to read (less than 4.5 : 1); the pages use them "
                                   "as chosen:\r\n") +
                        lowContrast.join(QStringLiteral("\r\n")),
                    ui::MessageIcon::Warning);
  if (job.linkOriginals) {
    QStringList paths;
    for (const ImageRecord& r : records) paths << r.sourcePath();
    const QStringList located = PicturesWithLocation(paths);
    if (!located.isEmpty()) dialogs.message(LocationWarning(located), ui::MessageIcon::Warning);
  }
  std::vector<GallerySizes> sizes;
  {
    ui::BusyPointer busy(dialogs, ui::BusyKind::Hourglass);
    outcome.copies = MakeGalleryPictures(records, job.outputFolder, job.baseName, sizes, run);
  }
  if (outcome.copies.cancelled) return outcome;
  QStringList keptStill;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (!sizes[i].made()) continue;
    if (sizes[i].motion == GalleryMotion::TooLarge) keptStill << records[i].sourcePath();
    for (const QString& name : GalleryFilesOf(job.baseName, int(i) + 1).copies(sizes[i].animates()))
      outcome.written << job.outputFolder + name;
  }
  if (!keptStill.isEmpty())
    dialogs.message(kAnimationTooLarge + QStringLiteral("\r\n") + keptStill.join(QStringLiteral("\r\n")),
                    ui::MessageIcon::Warning);
  outcome.failure = WriteGalleryPages(job, GalleryLookCss(attributes, job.backgrounds.mainBackValue), records, sizes);
  if (outcome.failure) return outcome;
  outcome.written << job.outputFolder + GalleryStylesheetName(job.baseName)
                  << job.outputFolder + GalleryScriptName(job.baseName);
  for (size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i].made()) outcome.written << job.outputFolder + GalleryFilesOf(job.baseName, int(i) + 1).page;
  return outcome;
}

}  // namespace albryn::webgen
