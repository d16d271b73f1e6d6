#pragma once
// The tip of the day: twenty built-in usage hints, a random pick among them, and the start-up
// choice the tip window stores.
#include <QRandomGenerator>
#include <QStringList>

#include "settings_store.h"

namespace albryn::shell {

// The hints in their fixed order (positions 1 to 20). Asterisks mark the key words and are shown.
const QStringList& TipTexts();

// A position from 1 to count, each equally likely; 0 when count is 0.
int PickTip(int count, QRandomGenerator& random);

// The tip window's check box stores its state in figures, "1" or "0", under the key the main
// window's menu item uses for "True" and "False".
void StoreShowTipsAtStartup(SettingsStore& store, bool checked);

}  // namespace albryn::shell
