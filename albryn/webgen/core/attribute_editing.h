#pragma once
// What the "..." buttons of the panel "Title, Fonts and Backgrounds" do to the page attributes,
// through the dialog services. Cancelling a dialog changes nothing and reports nothing.
#include <QColor>
#include <QString>

#include "dialog_services.h"
#include "page_attributes.h"

namespace albryn::webgen {

// The background chooser's answers.
inline const QString kChooseImage = QStringLiteral("image");
inline const QString kChooseColor = QStringLiteral("color");
inline const QString kChooseClear = QStringLiteral("clear");
inline const QString kChooseCancel = QStringLiteral("cancel");

inline constexpr quint32 kWhite = 0xFFFFFF;

// A 0x00BBGGRR colour as a QColor, and back.
QColor ToQColor(quint32 color);
quint32 FromQColor(const QColor& color);

// Acts on the background chooser's word for one area: "image" asks for a picture (starting at
// pathEntry, which then holds the picture chosen), "color" for a colour, "clear" empties the
// background; anything else changes nothing. A picture that is there but cannot be read is
// refused with "Error Selecting Color or Image.!" and changes nothing.
void ChooseBackground(const QString& word, AreaLook& area, ui::DialogServices& dialogs,
                      QString& pathEntry);

// The font dialog for one area, starting from its values: the page's font size (1 to 7, or +n
// / -n from the normal size 3) opens as the point size a browser shows it at, and the chosen
// point size comes back as the nearest page size. The name kept is the family alone, without the
// foundry that Qt appends ("Nimbus Sans [urw]" is kept as "Nimbus Sans"). A size text that is not
// a number gives the font error message and changes nothing.
void ChooseFont(FontSettings& font, ui::DialogServices& dialogs);

// Whether a font size text is one a page can use: empty (no size), 1 to 7, or +1 to +6 and -1 to
// -6 (relative to the normal size 3).
bool IsPageFontSize(const QString& size);

// The point size a browser shows a page font size at (1: 8, 2: 10, 3: 12, 4: 14, 5: 18, 6: 24,
// 7: 36); sizes beyond the range count as its ends. And the nearest page size of a point size.
double PointsOfPageFontSize(double pageSize, bool relative);
int PageFontSizeOfPoints(double points);

// A font family without the foundry Qt appends in brackets.
QString FamilyWithoutFoundry(const QString& name);

// Asks for the background sound (starting at midiEntry, which then holds the sound chosen). A
// file that is there but cannot be read is refused with "number : description".
void ChooseSound(QString& soundPath, ui::DialogServices& dialogs, QString& midiEntry);

// Whether a character may be typed into the title and the read-only boxes of the panel: the
// apostrophe and the double quote would break the quoted attributes of the pages.
bool IsAllowedInTitle(QChar c);

}  // namespace albryn::webgen
