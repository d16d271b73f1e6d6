#include "page_script.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>

namespace albryn::testing {
namespace {

constexpr int kPollMs = 20;

}  // namespace

QVariant RunScript(QWebEnginePage* page, const QString& script, int timeoutMs) {
  QVariant result;
  bool done = false;
  page->runJavaScript(script, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  const QDeadlineTimer deadline(timeoutMs);
  while (!done && !deadline.hasExpired()) QTest::qWait(kPollMs);
  if (!done) qWarning("the page did not answer the script %s", qPrintable(script.simplified().left(60)));
  return result;
}

QVariant WaitForScript(QWebEnginePage* page, const QString& script, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const QVariant v = RunScript(page, script, int(qMax<qint64>(1, deadline.remainingTime())));
    if (!v.isNull() || deadline.hasExpired()) return v;
    QTest::qWait(5 * kPollMs);
  }
}

bool LoadPage(QWebEnginePage* page, const QUrl& url, int timeoutMs) {
  bool finished = false, ok = false;
  const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool success) {
    finished = true;
    ok = success;
  });
  page->load(url);
  const QDeadlineTimer deadline(timeoutMs);
  while (!finished && !deadline.hasExpired()) QTest::qWait(kPollMs);
  QObject::disconnect(connection);
  return ok;
}

}  // namespace albryn::testing
