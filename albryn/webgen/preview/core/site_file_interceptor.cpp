#include "site_file_interceptor.h"

#include <QUrl>

namespace albryn::webgen {

void SiteFileInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (!url.isLocalFile()) return;
  const QString requested = url.toLocalFile();
  const QString source = files_.sourceOf(requested);
  if (source != requested) info.redirect(QUrl::fromLocalFile(source));
}

}  // namespace albryn::webgen
