#pragma once
// "albryn build": one generation of a saved project through the generation driver, the same
// call the window's generate command makes, with the dialogs answered from the arguments.
#include "batch_dialog_services.h"
#include "command_arguments.h"
#include "console_report.h"
#include "generation.h"

namespace albryn::cli {

// The exit statuses of the command-line mode.
enum ExitStatus : int {
  kSucceeded = 0,
  kBuildFailed = 1,
  kWrongArguments = 2,
  kUploadFailed = 3,
  kThumbnailsMissing = 4,  // the pages were written, but some pictures got no thumbnail
  kCancelled = 128,        // a signal cancelled the build (the program exits 128 + its number)
};

// What a successful build leaves for the upload.
struct BuiltAlbum {
  webgen::GenerationState state;
  webgen::PageAttributes attributes;
  bool autoSpace = false;
};

// The index page a build writes: --out (".html" added when it ends in neither ".html" nor
// ".htm", and ".htm" written as ".html" like the window does), else PROJECT.html beside the
// project. Absolute.
QString IndexPageFor(const BuildRequest& request);

// Loads the project and generates its album. storedAutoSpace is the window's option, used when
// no flag sets it. Reports every message and a closing line; returns kSucceeded, kBuildFailed,
// kThumbnailsMissing when the pages were written but some pictures got no thumbnail, or
// kCancelled when cancel was raised before the pages were written (none is then changed).
int RunBuild(const BuildRequest& request, bool storedAutoSpace, BatchDialogServices& dialogs,
             ConsoleReport& report, BuiltAlbum& album, const std::atomic<bool>* cancel = nullptr);

}  // namespace albryn::cli
