#pragma once
// Lets the headings of a menu bar show in the fonts set on their entries:
// Qt's menu bar draws every heading in the bar's own font.

class QMenuBar;

namespace rt {

void showHeadingFonts(QMenuBar& bar);

} // namespace rt
