#pragma once
// Resizing a window makes the offscreen platform warn ("does not support propagateSizeHints") on
// every step of an animation; those warnings say nothing in a test and are dropped.
#include <QtGlobal>

namespace albryn::testing {

inline QtMessageHandler& PreviousMessageHandler() {
  static QtMessageHandler previous = nullptr;
  return previous;
}

inline void QuietSizeHintWarnings() {
  PreviousMessageHandler() = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains("propagateSizeHints")) PreviousMessageHandler()(type, context, message);
      });
}

}  // namespace albryn::testing
