#pragma once
// Turning and flipping a JPEG without decoding its pixels: libjpeg-turbo moves the DCT
// coefficients, so every block keeps its data exactly. The picture's EXIF orientation is
// folded into the same move, so the result is upright with orientation 1.
#include <QSize>
#include <string>

#include "image_operations.h"

namespace albryn::imaging {

class DecodeDeadline;

struct LosslessPlan {
  int operation = 0;       // libjpeg-turbo's transform (TJXOP_*) of the stored picture
  bool possible = false;   // the picture's layout allows a lossless transform at all
  bool exact = false;      // no partial edge block stands in the way
  QSize whole;             // the result as the user will see it, every pixel kept
  QSize trimmed;           // the result of the lossless transform (smaller when not exact)
  bool progressive = false;
};

// Plans the turn of the JPEG in memory, whose structure was checked. Not possible for a picture
// whose EXIF block is broken, whose colour sampling libjpeg-turbo does not know, or that is
// smaller than one block in a side it would have to trim.
LosslessPlan PlanLosslessTurn(const unsigned char* jpeg, std::size_t size, Turn turn);

// Runs the planned transform, trimming the partial edge blocks when the plan is not exact, and
// returns the new JPEG: EXIF orientation 1, its pixel size updated, no thumbnail; the other
// metadata (EXIF, ICC profile, XMP, comments) is copied. The transform runs in a child process
// that is stopped at the deadline. The result is checked like a source before it is returned.
// Throws ImageFailure: DecodeFailed when the data is damaged, TooLarge past the deadline.
std::string TurnLosslessly(const unsigned char* jpeg, std::size_t size, const LosslessPlan& plan,
                           const DecodeDeadline& deadline);

}  // namespace albryn::imaging
