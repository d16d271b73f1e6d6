#pragma once
// Where a downloaded file goes: always inside the folder the user chose, whatever the server
// names its entries.
#include <QString>
#include <optional>

namespace albryn::explorer {

// Whether a server's entry name may become a local file or folder name: not empty, not "." or
// "..", and without "/", "\" or control characters.
bool safeLocalName(const QString& name);

// The local path of relative ("photos/2019/a.jpg", each part a safe name) under root, or nothing
// when it would lead out of root: through a symbolic link on the way, or onto one.
std::optional<QString> localTarget(const QString& root, const QString& relative);

}  // namespace albryn::explorer
