#include "alteration.h"

#include <optional>

#include "image_operations.h"
#include "paths.h"

namespace albryn::imaging {
namespace {

std::optional<Turn> TurnOf(Alteration alteration) {
  switch (alteration) {
    case Alteration::RotateRight: return Turn::Right90;
    case Alteration::RotateLeft: return Turn::Left90;
    case Alteration::Rotate180: return Turn::Rotate180;
    case Alteration::FlipHorizontal: return Turn::FlipHorizontal;
    case Alteration::FlipVertical: return Turn::FlipVertical;
    default: return std::nullopt;
  }
}

QString SizeText(QSize size) { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); }

// Whether to cut off the partial edge blocks that stand in the way of a lossless turn; nothing
// when the user cancels.
std::optional<PartialBlocks> AskAboutEdgeBlocks(ui::DialogServices& dialogs, const QString& path, Turn turn,
                                                const TurnPlan& plan) {
  const bool flips = turn == Turn::FlipHorizontal || turn == Turn::FlipVertical;
  const QString text =
      QStringLiteral("%1 can be %2 without any loss of quality only by cutting off a strip of less than 16 pixels "
                     "at its edge: it would become %3 pixels instead of %4.\r\n\r\n"
                     "Yes: cut the strip off; every other pixel stays exactly as it is.\r\n"
                     "No: keep the whole picture and save it at JPEG quality 80.\r\n"
                     "Cancel: leave the picture as it is.")
          .arg(FileNameOf(path), flips ? QStringLiteral("flipped") : QStringLiteral("turned"), SizeText(plan.trimmed),
               SizeText(plan.whole));
  switch (dialogs.message(text, ui::MessageIcon::Question, ui::MessageButtons::YesNoCancel,
                          QStringLiteral("Turn Without Loss"))) {
    case ui::Answer::Yes: return PartialBlocks::Trim;
    case ui::Answer::No: return PartialBlocks::Reencode;
    default: return std::nullopt;
  }
}

AlterationResult Finished(const QString& error, bool lossless = false) {
  return {error, error.isEmpty() ? QString() : LastImageFailureReason(), false, lossless};
}

AlterationResult Turned(ui::DialogServices& dialogs, const QString& path, Turn turn) {
  TurnPlan plan;
  PartialBlocks partial = PartialBlocks::Reencode;
  // A picture that cannot be planned is left to the turn, which reports why.
  if (PlanTurn(path, turn, plan).isEmpty() && plan.needsTrim()) {
    const std::optional<PartialBlocks> answer = AskAboutEdgeBlocks(dialogs, path, turn, plan);
    if (!answer) return {{}, {}, true, false};
    partial = *answer;
  }
  const ui::BusyPointer busy(dialogs);
  bool lossless = false;
  const QString error = TurnImageFile(path, path, turn, partial, &lossless);
  return Finished(error, lossless);
}

}  // namespace

QString AlterationResult::note() const {
  if (cancelled) return {};
  if (!error.isEmpty()) return QStringLiteral("not changed: ") + reason;
  return lossless ? QStringLiteral("saved without loss") : QStringLiteral("saved at JPEG quality 80");
}

AlterationResult ApplyAlteration(ui::DialogServices& dialogs, Alteration alteration, const QString& path, int percent,
                                 const QString& text) {
  if (const std::optional<Turn> turn = TurnOf(alteration)) return Turned(dialogs, path, *turn);
  const ui::BusyPointer busy(dialogs);
  switch (alteration) {
    case Alteration::Resize: return Finished(ResizeImageFile(path, path, percent / 100.0, 0, 0));
    case Alteration::Gamma: return Finished(GammaCorrectImageFile(path, path));
    case Alteration::Sharpen: return Finished(SharpenImageFile(path, path, kSharpenAmount));
    case Alteration::Grayscale: return Finished(GrayscaleImageFile(path, path));
    case Alteration::PasteText: return Finished(DrawTextOnImageFile(path, path, text));
    default: return {};
  }
}

}  // namespace albryn::imaging
