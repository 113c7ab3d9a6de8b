#pragma once
// The envelopes a run prints on: the catalogue's envelope sizes (DL, C6,
// C5, #10 and Monarch, measures from its paper sizes), C4 beside them, and
// one size of the user's own; and the choices of the last envelope run,
// kept in the user's settings (~/.config/adressen/envelopes.conf).
//
// Every envelope is measured as it is read: its long side across.

#include "runtime/paper/length.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

struct Envelope {
    std::string id;   // "dl", "c4", "number10"; "own" for the user's own size
    std::string name; // "DL", "#10", or the name the user gave
    Length width;     // across: the long side
    Length height;
    bool us = false;  // read by the US post's machines, else by European rules
    bool own = false;
};

// The user's own size, in whole millimetres.
struct OwnEnvelope {
    std::string name;
    int width = 0;
    int height = 0;
};
inline constexpr int OWN_ENVELOPE_SMALLEST[] = {140, 90}; // mm, width and height
inline constexpr int OWN_ENVELOPE_LARGEST[] = {400, 300};
// Why the size cannot be an envelope, or empty.
std::string ownEnvelopeRefusal(const OwnEnvelope& own);

// In the order a chooser offers them; the own size last, when there is one.
std::vector<Envelope> envelopes(const std::optional<OwnEnvelope>& own);
// By its id or name in any case ("DL", "number10", "#10", the own name).
std::optional<Envelope> findEnvelope(const std::vector<Envelope>& among, const std::string& name);
// "220 × 110 mm", or in inches for the US sizes.
std::string envelopeSize(const Envelope& envelope);

inline constexpr int SMALLEST_ENVELOPE_FONT = 10;
inline constexpr int LARGEST_ENVELOPE_FONT = 12;

struct KeptEnvelopeChoice {
    std::string envelope = "dl"; // its id
    std::string sender;          // the sender's line; kept when left out as well
    bool senderShown = false;
    int fontSize = 11;
    std::optional<OwnEnvelope> own;
};
KeptEnvelopeChoice keptEnvelopeChoice();
void keepEnvelopeChoice(const KeptEnvelopeChoice& choice);

} // namespace rt
