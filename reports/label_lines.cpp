/*
 * Fills the lines of labels and envelopes from the record in the ADR buffer. ORT is composed first
 * from postal code and city; closing up then moves texts upwards over blank lines, ORT among them.
 * That changes the record buffer itself, so each address must be read or set anew before it is
 * composed. SheetLines chooses between these four lines and joined ones by the number of lines a
 * label holds.
 */
#include "reports/label_lines.h"

#include "data/adr.h"
#include "definitions/label_reports.h"

#include <initializer_list>
#include <string>

namespace reports {

using data::ADR;

void postalCodeFirst(rt::FixedText& ORT)
{
    ORT = ADR->PLZ.clip() + " " + ADR->ORT.clip();
}

void cityFirst(rt::FixedText& ORT)
{
    ORT = ADR->ORT.clip() + defs::CITY_BEFORE_CODE + ADR->PLZ.clip();
}

void closeUpBlankLines(rt::FixedText& ORT)
{
    // Wherever ORT moves up it is cleared, or the city would stand on two lines.
    if (ADR->NAME.isBlank()) {
        ADR->NAME = ADR->ZUSATZ;
        ADR->ZUSATZ = ADR->STRASSE; // cut to the addition line's 30 characters
        ADR->STRASSE = ORT;
        ORT.clear();
    }
    if (ADR->ZUSATZ.isBlank()) {
        ADR->ZUSATZ = ADR->STRASSE;
        ADR->STRASSE = ORT;
        ORT.clear();
    }
    if (ADR->STRASSE.isBlank()) {
        ADR->STRASSE = ORT;
        ORT.clear();
    }
}

void closeUpEveryBlankLine(rt::FixedText& ORT)
{
    // Each step closes up at least one gap; three lines have at most two
    // below them.
    for (int step = 0; step < 3; ++step)
        closeUpBlankLines(ORT);
}

void postalCodeFirstClosedUp(rt::FixedText& ORT)
{
    postalCodeFirst(ORT);
    closeUpBlankLines(ORT);
}

namespace {
// Separators go only between filled lines: without an addition, name, street and city are joined
// by two commas, not three.
std::string joined(std::initializer_list<const rt::FixedText*> lines)
{
    std::string text;
    for (const rt::FixedText* line : lines)
        if (!line->isBlank())
            text += (text.empty() ? "" : ", ") + line->clip();
    return text;
}
} // namespace

std::vector<const rt::FixedText*> SheetLines::variables() const
{
    // Must sort the counts as compose does; a count of 3 is handled like 1 in both. The pointers
    // lead into this object, so it has to outlive the report that uses them.
    if (count_ >= 4)
        return {&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT};
    if (count_ == 2)
        return {&joined_[0], &joined_[1]};
    return {&joined_[0]};
}

void SheetLines::compose()
{
    if (count_ >= 4 && closeUp_) {
        postalCodeFirstClosedUp(ORT);
        return;
    }
    postalCodeFirst(ORT);
    if (count_ == 2) {
        joined_[0] = joined({&ADR->NAME, &ADR->ZUSATZ});
        joined_[1] = joined({&ADR->STRASSE, &ORT});
    } else if (count_ < 4) {
        joined_[0] = joined({&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT});
    }
}

} // namespace reports
