#include "remote_paths.h"

#include "string_library.h"

namespace albryn::explorer {

QString ParentPath(const StringLibrary& strings, const HostRules& host, const QString& path) {
  switch (host.type) {
    case kestrel::VMSHType: {
      const QString inner = strings.delimitedField(path, "[", "]", 0);
      const int lastDot = strings.lastPosition(inner, ".", static_cast<int>(inner.size()));
      const QString device = strings.field(path, 0, "[");
      return device + "[" + (lastDot > 0 ? inner.left(lastDot) : QStringLiteral("000000")) + "]";
    }
    case kestrel::UnixHType:
    case kestrel::DosHType: {
      QString parent = strings.folderOf(path, host.dirSep);
      if (parent != host.dirSep) parent.chop(1);
      return parent;
    }
    default:
      return path;
  }
}

QString FolderTarget(const StringLibrary& strings, const HostRules& host, const QString& fullPath) {
  if (host.type != kestrel::VMSHType) return fullPath;
  const auto split = strings.splitPath(fullPath, host.fileSep);
  if (!split) return fullPath;
  return split->first.chopped(split->first.isEmpty() ? 0 : 1) + host.dirSep + split->second + host.fileSep;
}

}  // namespace albryn::explorer
