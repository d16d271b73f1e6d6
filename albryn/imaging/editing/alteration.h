#pragma once
// The alterations a user can make to a picture, each one image operation applied in place.
#include <QString>

namespace albryn::imaging {

enum class Alteration { RotateRight, RotateLeft, Rotate180, Resize, Gamma, Sharpen, Grayscale, PasteText };

// The sharpen amount of the alteration commands.
inline constexpr int kSharpenAmount = 20;

// Whether the alteration changes the picture's size (the status of the editor shows it).
bool ChangesSize(Alteration alteration);

// Applies the alteration to the picture at path, replacing it; percent is the resize
// percentage and text the text to draw. Returns the operation's result text ("" on success).
QString ApplyAlteration(Alteration alteration, const QString& path, int percent = 100,
                        const QString& text = {});

}  // namespace albryn::imaging
