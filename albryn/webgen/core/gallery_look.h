#pragma once
// How the page attributes dress the gallery: the title in the display area's font, colour and
// size on the display area's background (a colour or a picture), the captions in the link area's
// font and colour on tiles of the link area's background colour. What is not chosen follows the
// visitor's light or dark setting.
#include <QString>
#include <QStringList>

#include "page_attributes.h"

namespace albryn::webgen {

// The CSS rules for the page's own <style> element. mainBackValue is how the pages name the
// display area's background (a colour text, or the web name of its copied picture). Only
// colours, known sizes, font names of letters, digits, spaces, '-' and '_', and a
// percent-encoded picture name reach the text.
QString GalleryLookCss(const PageAttributes& attributes, const QString& mainBackValue);

// WCAG contrast ratio of two colours (0x00BBGGRR), from 1 to 21.
double ContrastRatio(quint32 first, quint32 second);

// The chosen text and background pairs whose contrast is below 4.5 : 1, in words.
QStringList LowContrastPairs(const PageAttributes& attributes);

}  // namespace albryn::webgen
