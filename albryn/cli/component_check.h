#pragma once
// "albryn --components": creates an object of each component library's class by class identity,
// as the program does, and names the library that served it, so that an installation (or a
// user's own registrations) can be checked without opening the FTP Explorer.
#include <cstdio>

namespace albryn::cli {

// One line per class on out ("TesselDLL {class id} /path/libTesselDLL.so"), one line per class
// that cannot be created on errors. Returns the exit status: 0 when every object was created.
int ReportComponents(std::FILE* out, std::FILE* errors);

}  // namespace albryn::cli
