#pragma once
// The envelope chooser with what it shows: the envelope, the user's own
// size, the sender's line and the font size, and a drawing of the
// envelope with the first chosen address on it as it will print, its
// reading zone and franking zone outlined.

#include "data/adr.h"
#include "definitions/envelopes_chooserwindow.h"
#include "reports/envelopes.h"
#include "runtime/catalogue/envelopes.h"
#include "runtime/report/report_definition.h"
#include "runtime/text/fixed_text.h"
#include "runtime/windows/drawing.h"
#include "runtime/windows/window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace reports {

struct EnvelopeChooser {
    EnvelopeChooser();

    rt::Text<20> envelope;
    rt::Text<30> ownName;
    rt::Text<3> ownWidth;
    rt::Text<3> ownHeight;
    std::int32_t senderShown = 0;
    rt::Text<80> sender;
    rt::Text<4> fontSize;
    rt::Text<400> status;
    rt::Drawing drawing;
    rt::Window window;

    std::optional<data::AdrRecord> firstAddress; // of the current choice, for the drawing

    // The first address of the current choice of addresses; the record
    // buffer is blank afterwards.
    void readFirstAddress();
    void begin(const rt::KeptEnvelopeChoice& kept);
    // Any control changed: the drawing and the status line follow.
    void changed();

    // The run chosen now; nothing while the own size cannot be one.
    std::optional<EnvelopeRun> run() const;
    rt::KeptEnvelopeChoice keptChoice() const;

private:
    std::optional<rt::OwnEnvelope> own() const;
    void showDrawing();
    rt::ReportDefinition drawn_; // the report the drawing's page was laid out from
    std::string feedLine_;       // how the printer takes envelopes, for the status line
};

} // namespace reports
