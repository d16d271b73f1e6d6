#pragma once
// Dialog services that open no window: every message becomes a status line and every question
// is answered as if cancelled. A further connection of a parallel upload runs on a thread of its
// own, where the window's dialogs must not be touched; what it would have shown is reported
// through the session's status instead.
#include <QString>
#include <functional>
#include <utility>

#include "dialog_services.h"

namespace albryn::upload {

class StatusDialogServices final : public ui::DialogServices {
 public:
  explicit StatusDialogServices(std::function<void(const QString&)> report) : report_(std::move(report)) {}

  using DialogServices::message;
  ui::Answer message(const ui::Message& m) override {
    report_(m.text);
    return m.buttons == ui::MessageButtons::Ok ? ui::Answer::Ok : ui::cancelAnswer(m.buttons);
  }
  std::optional<QString> openFile(const ui::FileRequest&) override { return std::nullopt; }
  std::optional<QString> saveFile(const ui::FileRequest&) override { return std::nullopt; }
  std::optional<QString> input(const ui::InputRequest&) override { return std::nullopt; }
  std::optional<QColor> chooseColour(const QColor&) override { return std::nullopt; }
  std::optional<ui::FontChoice> chooseFont(const ui::FontChoice&) override { return std::nullopt; }
  void beginBusy(ui::BusyKind) override {}
  void endBusy() override {}

 private:
  std::function<void(const QString&)> report_;
};

}  // namespace albryn::upload
