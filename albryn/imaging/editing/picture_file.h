#pragma once
// How a failure of the viewer/editor's file work is told to the user.
#include <QString>

#include "image_failure.h"

namespace albryn::imaging {

// The failure as "number - description": the system's error when there is one, else the
// operation's own number with its reason in words.
QString DescribeFailure(const ImageFailure& failure);

}  // namespace albryn::imaging
