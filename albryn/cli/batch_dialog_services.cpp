#include "batch_dialog_services.h"

#include <QFileInfo>

#include "file_filter.h"

namespace albryn::cli {

QString OneLine(const QString& text) {
  QString line = text;
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
  line.replace('\n', QStringLiteral(" / "));
  line.replace('\r', QStringLiteral(" / "));
  return line;
}

void BatchDialogServices::refuse(const QString& why) {
  if (refusal_.isEmpty()) refusal_ = why;
}

ui::Answer BatchDialogServices::message(const ui::Message& m) {
  const bool question = m.buttons == ui::MessageButtons::YesNo || m.buttons == ui::MessageButtons::YesNoCancel;
  // Whether the page the save dialog was answered with, or any other file the build writes (a
  // copy of a background or the sound), may be replaced is settled already.
  const QString replaceEnding = ui::replaceQuestion(QString());
  if (question && !savePath_.isEmpty() && m.text.endsWith(replaceEnding)) {
    if (overwrite_) return ui::Answer::Yes;
    refuse(m.text.chopped(replaceEnding.size()) + " already exists (--overwrite replaces it)");
    return ui::Answer::No;
  }
  lastMessage_ = OneLine(m.text);
  report_(lastMessage_);
  if (firstAlarm_.isEmpty() && (m.icon == ui::MessageIcon::Warning || m.icon == ui::MessageIcon::Critical))
    firstAlarm_ = lastMessage_;
  if (m.buttons == ui::MessageButtons::Ok) return ui::Answer::Ok;
  if (question && questionAnswer_) return *questionAnswer_;
  refuse("the question \"" + lastMessage_ + "\" needs a person to answer it");
  return ui::cancelAnswer(m.buttons);
}

std::optional<QString> BatchDialogServices::saveFile(const ui::FileRequest& r) {
  // After a refusal the same answer would only be refused again.
  if (!refusal_.isEmpty()) return std::nullopt;
  if (savePath_.isEmpty()) {
    refuse(QStringLiteral("no file name to save under"));
    return std::nullopt;
  }
  if (r.confirmOverwrite && QFileInfo::exists(savePath_) && !overwrite_) {
    refuse(savePath_ + " already exists (--overwrite replaces it)");
    return std::nullopt;
  }
  return savePath_;
}

std::optional<QString> BatchDialogServices::openFile(const ui::FileRequest& r) {
  refuse("choosing a file (" + r.title + ") needs a window");
  return std::nullopt;
}

std::optional<QString> BatchDialogServices::input(const ui::InputRequest& r) {
  refuse("the question \"" + OneLine(r.prompt) + "\" needs a person to answer it");
  return std::nullopt;
}

std::optional<QColor> BatchDialogServices::chooseColour(const QColor&) {
  refuse(QStringLiteral("choosing a colour needs a window"));
  return std::nullopt;
}

std::optional<ui::FontChoice> BatchDialogServices::chooseFont(const ui::FontChoice&) {
  refuse(QStringLiteral("choosing a font needs a window"));
  return std::nullopt;
}

}  // namespace albryn::cli
