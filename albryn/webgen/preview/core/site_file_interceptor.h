#pragma once
// Lets a browser page show an album as its web site will hold it: requests for the site's files
// in the pages' folder are redirected to the local files the upload sends under those names, so
// pictures that join the pages only at upload show without being copied.
#include <QWebEngineUrlRequestInterceptor>

#include "site_files.h"

namespace albryn::webgen {

class SiteFileInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit SiteFileInterceptor(QObject* parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}

  void setSiteFiles(SiteFiles files) { files_ = std::move(files); }
  const SiteFiles& siteFiles() const { return files_; }

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  SiteFiles files_;
};

}  // namespace albryn::webgen
