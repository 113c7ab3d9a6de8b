#pragma once
// How the label reports fill their fourth line from the record buffer, and
// the 3 × 8 layout's closing up of blank lines.

#include "runtime/text/fixed_text.h"

namespace reports {

// ORT := postal code, one blank, city.
void postalCodeFirst(rt::FixedText& ORT);
// ORT := city, ", ", postal code.
void cityFirst(rt::FixedText& ORT);
// Moves lines up over a blank name, addition line and street, each checked
// once, in that order; only the record buffer changes.
void closeUpBlankLines(rt::FixedText& ORT);
void postalCodeFirstClosedUp(rt::FixedText& ORT);

} // namespace reports
