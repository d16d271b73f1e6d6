#pragma once
// Dialog services for running without a window: every message becomes one line of the report,
// the save dialog is answered with the page named on the command line (an existing page, or any
// other file the build would replace, is replaced only when that was allowed), Yes/No questions
// get the answer set beforehand, and anything else that would need a person (a Save / Don't Save
// question among them, answered Cancel so that nothing is written or dropped) fails and is
// remembered as the reason.
#include <QString>
#include <functional>
#include <optional>

#include "dialog_services.h"

namespace albryn::cli {

class BatchDialogServices final : public ui::DialogServices {
 public:
  // report receives each message as one line.
  explicit BatchDialogServices(std::function<void(const QString&)> report) : report_(std::move(report)) {}

  // The answer of the save dialog, and whether it may name an existing file.
  void answerSaveWith(const QString& path, bool overwrite) {
    savePath_ = path;
    overwrite_ = overwrite;
  }
  // The answer to every Yes/No question; without one, a question is a failure.
  void answerQuestionsWith(ui::Answer answer) { questionAnswer_ = answer; }

  // Why the run could not go on without a person (empty when nothing was refused).
  const QString& refusal() const { return refusal_; }
  // The text of the last message, on one line.
  const QString& lastMessage() const { return lastMessage_; }
  // The first message shown with a warning or critical icon, on one line (empty when none).
  const QString& firstAlarm() const { return firstAlarm_; }

  using DialogServices::message;
  ui::Answer message(const ui::Message& m) override;
  std::optional<QString> openFile(const ui::FileRequest& r) override;
  std::optional<QString> saveFile(const ui::FileRequest& r) override;
  std::optional<QString> input(const ui::InputRequest& r) override;
  std::optional<QColor> chooseColour(const QColor& initial) override;
  std::optional<ui::FontChoice> chooseFont(const ui::FontChoice& initial) override;
  void beginBusy(ui::BusyKind) override {}
  void endBusy() override {}

 private:
  void refuse(const QString& why);

  std::function<void(const QString&)> report_;
  QString savePath_;
  bool overwrite_ = false;
  std::optional<ui::Answer> questionAnswer_;
  QString refusal_;
  QString lastMessage_;
  QString firstAlarm_;
};

// A message text on one line: its line breaks become " / ".
QString OneLine(const QString& text);

}  // namespace albryn::cli
