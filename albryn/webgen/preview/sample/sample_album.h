#pragma once
// A small album for tests and for the manual's pictures: three pictures with names the web
// would not accept as they are ("My Pic (1).jpg" among them), a picture as the link frame's
// background, generated in one of the styles into its own folder.
#include <QString>

#include "generation.h"

namespace albryn::webgen {

struct SampleAlbum {
  AlbumInput input;
  GenerationState state;
  QString indexPage;  // the "genhtml" entry the generation left
};

// Writes the pictures into picturesFolder (created when missing) and generates the album into
// outputFolder (ends in '/'). Needs the image library started. Nothing when a step failed.
std::optional<SampleAlbum> MakeSampleAlbum(PageStyle style, bool drivePaths, const QString& picturesFolder,
                                           const QString& outputFolder);

}  // namespace albryn::webgen
