#include "apply_tool_tips.h"

#include <QWidget>

#include "frame_ftp_upload.h"
#include "tool_tips.h"

namespace albryn::shell {

void ApplyToolTips(QWidget& window, bool on) {
  auto* uploadPanel = window.findChild<upload::FrameFtpUpload*>();
  const ToolTipExamples examples{
      .host = upload::kExampleHost,
      .passwordTip = upload::PasswordTip(uploadPanel ? uploadPanel->passwordKeepingNote() : QString())};
  for (const ControlToolTip& tip : ToolTipsFor(on, examples))
    for (QWidget* control : window.findChildren<QWidget*>(tip.control)) control->setToolTip(tip.text);
}

}  // namespace albryn::shell
