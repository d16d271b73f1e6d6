#include "site_files.h"

#include "album_files.h"
#include "paths.h"

namespace albryn::webgen {

SiteFiles::SiteFiles(const GenerationState& generation, const PageAttributes& attributes,
                     bool autoSpaceReplacement)
    : folder_(generation.outputFolder) {
  if (folder_.isEmpty()) return;
  const QStringList decorations{attributes.display.backgroundText, attributes.link.backgroundText,
                                attributes.soundPath};
  for (const AlbumFile& file : AlbumFiles(generation.records, folder_, decorations, autoSpaceReplacement))
    add(file.webName, file.source);
}

void SiteFiles::add(const QString& webName, const QString& source) {
  // A later file sent under the same name replaces the earlier one on the site.
  sourceByName_.insert(webName, source);
  if (!nameBySource_.contains(source)) nameBySource_.insert(source, webName);
}

QString SiteFiles::sourceOf(const QString& localPath) const {
  if (folder_.isEmpty() || FolderOf(localPath) != folder_) return localPath;
  return sourceByName_.value(FileNameOf(localPath), localPath);
}

QString SiteFiles::siteAddressOf(const QString& source) const {
  const QString name = nameBySource_.value(source);
  // The name may have been taken over by a later file.
  if (name.isEmpty() || sourceByName_.value(name) != source) return source;
  return folder_ + name;
}

}  // namespace albryn::webgen
