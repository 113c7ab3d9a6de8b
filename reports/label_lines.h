#pragma once
// How the label reports fill their fourth line from the record buffer, the
// 3 × 8 layout's closing up of blank lines, and the lines of a label on a
// sheet that holds fewer than four.

#include "runtime/text/fixed_text.h"

#include <vector>

namespace reports {

// ORT := postal code, one blank, city.
void postalCodeFirst(rt::FixedText& ORT);
// ORT := city, ", ", postal code.
void cityFirst(rt::FixedText& ORT);
// Moves lines up over a blank name, addition line and street, each checked
// once, in that order; only the record buffer changes.
void closeUpBlankLines(rt::FixedText& ORT);
void postalCodeFirstClosedUp(rt::FixedText& ORT);
// The same step again until no blank line stands above a filled one, as
// an envelope's address has it.
void closeUpEveryBlankLine(rt::FixedText& ORT);

// The lines of a label on a sheet, filled from the record buffer: the four
// lines of the 3 × 9 layout (closed up as the 3 × 8 layout's when chosen),
// or, on a label that holds two or one, the four joined by ", " into them,
// the blank ones left out.
class SheetLines {
public:
    SheetLines(int count, bool closeUp) : count_(count), closeUp_(closeUp) {}
    SheetLines(const SheetLines&) = delete;
    SheetLines& operator=(const SheetLines&) = delete;

    // What the report's text controls take, in their order.
    std::vector<const rt::FixedText*> variables() const;
    void compose();

private:
    int count_;
    bool closeUp_;
    rt::Text<40> ORT;
    rt::Text<160> joined_[2];
};

} // namespace reports
