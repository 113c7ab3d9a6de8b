#pragma once
// ENVELOPES$REPORT: one envelope a page, made from the envelope when the
// run starts: its paper the envelope with its long side across, the
// address block left-aligned in one font and size inside the post's
// reading zone and clear of the franking zone, the sender's line above
// it in a smaller size when there is one.

#include "runtime/catalogue/envelopes.h"
#include "runtime/report/page.h"
#include "runtime/report/report_definition.h"

namespace reports {

namespace ENVELOPES_REPORT_BANDS {
enum : int {
    DETAIL = 1,
};
} // namespace ENVELOPES_REPORT_BANDS

struct EnvelopeChoices {
    int fontSize = 11;   // points, 10 to 12
    bool sender = false; // a sender's line above the address
};

// The sender's line, in hundredths of the address's size.
inline constexpr int SENDER_PERCENT = 70;
// The block is never wider than this, as Deutsche Post's machines read it.
inline constexpr rt::Length WIDEST_ADDRESS = rt::Length::millimetres(100);
// Top right, kept for the stamp or the franking machine's imprint.
inline constexpr rt::Length FRANKING_WIDTH = rt::Length::millimetres(74);
inline constexpr rt::Length FRANKING_HEIGHT = rt::Length::millimetres(40);

// Where the address may stand: Deutsche Post's reading zone of standard
// letters (15 mm from the left, right and bottom edges, 40 mm from the
// top); on the US sizes USPS's read area (1/2 in from the sides, 5/8 in
// from the bottom, the top line at most 2 3/4 in above the bottom), below
// the franking zone all the same.
rt::LengthRect readingZone(const rt::Envelope& envelope);
rt::LengthRect frankingZone(const rt::Envelope& envelope);
// Where the block of lines goes: at the right of the reading zone, at most
// 100 mm wide, upright in its middle.
rt::LengthRect addressBlock(const rt::Envelope& envelope, const EnvelopeChoices& choices);

// The text controls take the sender's line when chosen, then the four
// lines of the labels: name, addition line, street, postal code and city.
rt::ReportDefinition envelopeReport(const rt::Envelope& envelope, const EnvelopeChoices& choices);

} // namespace reports
