#pragma once
// Runs scripts in a browser page for tests, with time limits.
#include <QString>
#include <QVariant>

class QWebEnginePage;

namespace albryn::testing {

// The result of script in page; null when it did not answer within timeoutMs.
QVariant RunScript(QWebEnginePage* page, const QString& script, int timeoutMs = 10000);
// Runs script until it returns something other than null (at most timeoutMs), and returns that.
QVariant WaitForScript(QWebEnginePage* page, const QString& script, int timeoutMs = 20000);
// Loads url into page and waits for the load to finish; whether it succeeded.
bool LoadPage(QWebEnginePage* page, const QUrl& url, int timeoutMs = 30000);

}  // namespace albryn::testing
