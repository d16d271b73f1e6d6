#pragma once
// The alterations a user can make to a picture, each one image operation applied in place.
#include <QString>

#include "dialog_services.h"

namespace albryn::imaging {

enum class Alteration {
  RotateRight, RotateLeft, Rotate180, FlipHorizontal, FlipVertical, Resize, Gamma, Sharpen, Grayscale, PasteText
};

// The sharpen amount of the alteration commands.
inline constexpr int kSharpenAmount = 20;

struct AlterationResult {
  QString error;           // the operation's result text: "" on success
  QString reason;          // why it failed, in words
  bool cancelled = false;  // the user chose to leave the picture as it was
  bool lossless = false;   // the JPEG's data was moved, not decoded and encoded again
  bool changed() const { return error.isEmpty() && !cancelled; }
  // What became of the picture, in words for a status line: empty when nothing did.
  QString note() const;
};

// Applies the alteration to the picture at path, replacing it, with the busy pointer; percent is
// the resize percentage and text the text to draw. A turn or flip that can keep the picture's
// quality only by cutting off its partial edge blocks first asks whether to cut them (else it
// re-encodes).
AlterationResult ApplyAlteration(ui::DialogServices& dialogs, Alteration alteration, const QString& path,
                                 int percent = 100, const QString& text = {});

}  // namespace albryn::imaging
