#include "reports/label_lines.h"

#include "data/adr.h"
#include "definitions/label_reports.h"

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

void postalCodeFirstClosedUp(rt::FixedText& ORT)
{
    postalCodeFirst(ORT);
    closeUpBlankLines(ORT);
}

} // namespace reports
