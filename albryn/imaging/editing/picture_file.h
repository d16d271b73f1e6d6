#pragma once
// Whole picture files copied for the viewer/editor, and how a failure is told to the user.
#include <QString>

#include "image_failure.h"

namespace albryn::imaging {

// The largest picture file copied whole: far above any JPEG of the largest accepted picture.
inline constexpr long long kMaxPictureFileBytes = 2'000'000'000;

// Copies the file at source over destination through ReplaceFileAtomically: the destination is
// wholly the old file or wholly the copy. Only a regular file is read. Throws ImageFailure.
void CopyPictureFile(const QString& source, const QString& destination);

// The failure as "number - description": the system's error when there is one, else the
// operation's own number with its reason in words.
QString DescribeFailure(const ImageFailure& failure);

}  // namespace albryn::imaging
