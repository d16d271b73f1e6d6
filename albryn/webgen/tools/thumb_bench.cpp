// Generates an album of the pictures named on the command line into a folder, through the
// generation driver with thumbnails made by the image operations: the "thumb" style
// (bench/webgen.sh), or the style named by --style (bench/gallery.sh).
// Usage: webgen_thumb_bench [--style WORD] OUTPUT_FOLDER PICTURE...
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "generation.h"
#include "album_thumbnail.h"
#include "image_operations.h"
#include "paths.h"
#include "scripted_dialog_services.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  std::optional<albryn::webgen::PageStyle> style = albryn::webgen::PageStyle::Thumb;
  if (args.size() > 2 && args[1] == QStringLiteral("--style")) {
    style = albryn::webgen::StyleFromWord(args[2]);
    args.remove(1, 2);
  }
  if (args.size() < 3 || !style) {
    std::fprintf(stderr, "usage: webgen_thumb_bench [--style WORD] OUTPUT_FOLDER PICTURE...\n");
    return 2;
  }
  albryn::ImageLibrary library;
  const QString out = QDir(args[1]).absolutePath();
  QDir().mkpath(out);

  albryn::webgen::AlbumInput input;
  input.attributes = albryn::webgen::InitialPageAttributes();
  input.options = {true, false, true};
  for (const QString& path : args.mid(2)) {
    input.paths << QFileInfo(path).absoluteFilePath();
    input.displayNames << albryn::BaseNameOf(path);
  }
  albryn::ui::ScriptedDialogServices dialogs;  // answers the save dialog with the output page
  const QString page = out + QStringLiteral("/album.html");
  dialogs.queueFile(page);
  if (QFileInfo::exists(page)) dialogs.queueAnswer(albryn::ui::Answer::Yes);  // replace it
  albryn::webgen::GenerationState state;
  QString genhtml;
  const bool written = albryn::webgen::GenerateAlbum(
      *style, input, state, genhtml, {dialogs, albryn::webgen::MakeAlbumThumbnail, {}});
  // Every picture got its thumbnail, or (in the gallery, which has none) its copies: then no
  // warning was shown.
  const auto& messages = dialogs.messages();
  const bool complete = *style == albryn::webgen::PageStyle::Gallery
                            ? std::none_of(messages.begin(), messages.end(),
                                           [](const auto& m) {
                                             return m.icon == albryn::ui::MessageIcon::Warning &&
                                                    m.buttons == albryn::ui::MessageButtons::Ok;
                                           })
                            : std::all_of(state.records.begin(), state.records.end(),
                                          [](const auto& record) { return record.hasThumbnail(); });
  std::printf("%s\n", written && complete ? "complete" : "incomplete");
  return written && complete ? 0 : 1;
}
