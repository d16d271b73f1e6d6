#pragma once
// "&System Info": starts the first installed system-information tool of the desktop, or says
// that there is none.
#include <QString>

#include "dialog_services.h"

namespace albryn::shell {

inline const QString kSystemInfoUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// Returns whether a tool was started.
bool StartSystemInformation(ui::DialogServices& dialogs);

}  // namespace albryn::shell
