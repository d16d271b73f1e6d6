#pragma once
// Every window remembers its size, position and maximised state in the settings store, each
// under its own name in the section "Windows". A window is never made smaller than its minimum,
// which is its described size.
#include <QString>

class QWidget;

namespace albryn {
class SettingsStore;
}

namespace albryn::ui {

inline const QString kWindowsSection = QStringLiteral("Windows");

// Gives the window its stored geometry; without one (or with one that cannot be read) the
// window keeps the size and place it has.
void RestoreWindowGeometry(QWidget& window, const SettingsStore& store, const QString& name);
void StoreWindowGeometry(const QWidget& window, SettingsStore& store, const QString& name);

}  // namespace albryn::ui
