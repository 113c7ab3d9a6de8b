#pragma once
// ENVELOPES$CHOOSERWINDOW: the envelope chooser inside the frame: the
// envelope (or one of the user's own size), the sender's line, the font
// size, a drawing of the envelope with the first chosen address on it,
// what the printer's feeding is, OK and Cancel.

#include "runtime/windows/definitions.h"

namespace defs {

namespace ENVELOPES_CHOOSERWINDOW_EQUATES {
enum : int {
    ENVELOPE_PROMPT = 1,
    ENVELOPE = 2,
    OWNNAME_PROMPT = 3,
    OWNNAME = 4,
    OWNWIDTH_PROMPT = 5,
    OWNWIDTH = 6,
    OWNHEIGHT_PROMPT = 7,
    OWNHEIGHT = 8,
    SENDERSHOWN = 9,
    SENDER_PROMPT = 10,
    SENDER = 11,
    FONTSIZE_PROMPT = 12,
    FONTSIZE = 13,
    DRAWING = 14,
    STATUS = 15,
    OK = 16,
    CANCEL = 17,
};
} // namespace ENVELOPES_CHOOSERWINDOW_EQUATES

// The choices of the envelope control, in the order of rt::envelopes(),
// the user's own size last.
inline constexpr const char* ENVELOPE_CHOICES = "DL|C6|C5|C4|#10|Monarch|Own size";
inline constexpr const char* OWN_ENVELOPE_CHOICE = "Own size";
inline constexpr const char* ENVELOPE_FONT_SIZES = "10|11|12";

extern const rt::WindowDefinition ENVELOPES_CHOOSERWINDOW;

} // namespace defs
