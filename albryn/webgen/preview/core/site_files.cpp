#include "site_files.h"

#include "paths.h"

namespace albryn::webgen {

SiteFiles::SiteFiles(const GenerationState& generation, const PageAttributes& attributes,
                     bool autoSpaceReplacement)
    : folder_(generation.outputFolder) {
  if (folder_.isEmpty()) return;
  for (const QString& file : {attributes.display.backgroundText, attributes.link.backgroundText,
                              attributes.soundPath}) {
    const QString name = FileNameOf(file);
    if (!file.trimmed().isEmpty() && !name.isEmpty()) add(MakeWebName(name, autoSpaceReplacement), file);
  }
  for (const ImageRecord& record : generation.records) {
    add(record.webBase + record.extension, record.sourcePath());
    if (record.hasThumbnail()) {
      const QString thumbnail = record.thumbnailBase + record.extension;
      add(thumbnail, folder_ + thumbnail);
    }
  }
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
