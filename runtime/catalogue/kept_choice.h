#pragma once
// The sheet and choices of the last run on a sheet of the catalogue, kept
// in the user's settings (~/.config/adressen/labels-on-sheet.conf), so the
// chooser proposes them next time.

#include <string>

namespace rt {

struct KeptSheetChoice {
    std::string sheet; // "BRAND PART"; empty: none kept
    bool centred = false;
    bool closeUp = false;
    bool framed = false;
    int fontSize = 0; // 0: the size proposed for the sheet
};

KeptSheetChoice keptSheetChoice();
void keepSheetChoice(const KeptSheetChoice& choice);

} // namespace rt
