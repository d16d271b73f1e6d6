#pragma once
// How a message's text is divided between a message box's text and its details area: a long
// list of names (missing thumbnails, files that failed) would make the box taller than the
// screen, so its lines go into the details the user can open.
#include <QString>

namespace albryn::ui {

struct BoxText {
  QString text;
  QString details;  // empty: the box has no details area
  bool operator==(const BoxText&) const = default;
};

// More lines than this make a list.
inline constexpr int kMostBoxLines = 8;

// A text of up to kMostBoxLines lines stays whole. A longer one keeps its first line (what the
// list is about) and, when the last line asks a question or closes the text after an empty
// line, that line too; the lines between go to the details.
BoxText SplitLongList(const QString& text);

}  // namespace albryn::ui
