#include "window_geometry.h"

#include <QByteArray>
#include <QWidget>

#include "settings_store.h"

namespace albryn::ui {

void RestoreWindowGeometry(QWidget& window, const SettingsStore& store, const QString& name) {
  const std::optional<QString> stored = store.find(kWindowsSection, name);
  if (!stored) return;
  // Qt's own form keeps the screen, the maximised state and the size before maximising, and
  // puts a window whose screen is gone back on a screen that is there.
  window.restoreGeometry(QByteArray::fromBase64(stored->toLatin1()));
}

void StoreWindowGeometry(const QWidget& window, SettingsStore& store, const QString& name) {
  store.write(kWindowsSection, name, QString::fromLatin1(window.saveGeometry().toBase64()));
}

}  // namespace albryn::ui
