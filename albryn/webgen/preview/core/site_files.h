#pragma once
// The files an album's web site will hold beside its pages, by the plain names the pages use:
// the pictures under their web names, their thumbnails, and the copied backgrounds and sound.
// Each name is answered with the local file the upload sends under it.
#include <QHash>
#include <QString>

#include "generation.h"
#include "page_attributes.h"

namespace albryn::webgen {

class SiteFiles {
 public:
  SiteFiles() = default;
  // What the upload of the last generation sends: every record's picture under its web name and
  // its thumbnail, and the backgrounds and sound of the attributes under their web names.
  SiteFiles(const GenerationState& generation, const PageAttributes& attributes, bool autoSpaceReplacement);

  // The folder the pages were written to (ends in '/'); empty before any generation.
  const QString& folder() const { return folder_; }
  // The local file the site will hold as localPath, when localPath lies in the pages' folder and
  // names one of the site's files; else localPath itself.
  QString sourceOf(const QString& localPath) const;
  // The reverse: the address in the pages' folder under which source is shown; source itself
  // when it is none of the site's files.
  QString siteAddressOf(const QString& source) const;

 private:
  void add(const QString& webName, const QString& source);

  QString folder_;
  QHash<QString, QString> sourceByName_;
  QHash<QString, QString> nameBySource_;
};

}  // namespace albryn::webgen
