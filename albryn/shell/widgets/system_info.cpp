#include "system_info.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace albryn::shell {
namespace {

// System-information tools of the common desktops, tried in this order.
const QStringList kTools{"hardinfo2", "hardinfo", "kinfocenter", "cpu-x", "i-nex"};

}  // namespace

bool StartSystemInformation(ui::DialogServices& dialogs) {
  for (const QString& tool : kTools) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty() && QProcess::startDetached(program, {})) return true;
  }
  dialogs.message(kSystemInfoUnavailable);
  return false;
}

}  // namespace albryn::shell
