#pragma once
// The sheet and choices of the last run on a sheet of the catalogue, kept
// in the user's settings (~/.config/adressen/labels-on-sheet.conf), so the
// chooser proposes them next time.

#include <string>
#include <vector>

namespace rt {

struct KeptSheetChoice {
    std::string sheet; // "BRAND PART"; empty: none kept
    bool centred = false;
    bool closeUp = false;
    bool framed = false;
    int fontSize = 0; // 0: the size proposed for the sheet
    // The sheets whose lines were last printed turned along their labels.
    std::vector<std::string> turnedSheets;
};

KeptSheetChoice keptSheetChoice();
void keepSheetChoice(const KeptSheetChoice& choice);

} // namespace rt
