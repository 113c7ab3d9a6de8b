/*
 * Works out where an address may stand on an envelope and builds the report that prints it there.
 * The measures run one way: the envelope gives the reading zone, the zone and the number of lines
 * give the address block, and envelopeReport stacks its text controls downwards from the block's
 * top. They stay Lengths until exact() turns them into the raw units that the report is declared
 * to use.
 */
#include "reports/envelope_report.h"

#include <algorithm>

namespace reports {

using rt::Length;

namespace {

// Must equal the number of address controls envelopeReport adds, or the block is no longer centred
// on its lines.
constexpr int ADDRESS_LINES = 4;

int exact(Length length)
{
    return static_cast<int>(length.raw());
}

// A line of the report font is 1.2 times its size.
Length lineHeight(int points)
{
    // Multiplied before dividing, so whole points keep their fraction: 11 points give 66 / 5 =
    // 13.2 points.
    return Length::points(points * 6) / 5;
}

int linesOf(const EnvelopeChoices& choices)
{
    return ADDRESS_LINES + (choices.sender ? 1 : 0);
}

} // namespace

rt::LengthRect readingZone(const rt::Envelope& envelope)
{
    if (envelope.us) {
        const Length side = Length::thousandthsOfInch(500);
        const Length bottom = Length::thousandthsOfInch(625);
        // On an envelope 4.125 in high the area would start 1.375 in down, about 35 mm, so the 40
        // mm of the franking zone win.
        const Length top = std::max(envelope.height - Length::thousandthsOfInch(2750), FRANKING_HEIGHT);
        return {side, top, envelope.width - side * 2, envelope.height - bottom - top};
    }
    const Length side = Length::millimetres(15);
    const Length top = Length::millimetres(40);
    // Left, top, width, height: an envelope of 220 × 110 mm gets a zone of 190 × 55 mm starting at
    // 15, 40.
    return {side, top, envelope.width - side * 2, envelope.height - side - top};
}

rt::LengthRect frankingZone(const rt::Envelope& envelope)
{
    return {envelope.width - FRANKING_WIDTH, Length(), FRANKING_WIDTH, FRANKING_HEIGHT};
}

rt::LengthRect addressBlock(const rt::Envelope& envelope, const EnvelopeChoices& choices)
{
    const rt::LengthRect zone = readingZone(envelope);
    const Length width = std::min(zone.width, WIDEST_ADDRESS);
    const Length height = lineHeight(choices.fontSize) * linesOf(choices);
    // A block taller than the zone starts at the zone's top; without the lower limit of zero it
    // would rise into the franking zone. On 220 × 110 mm, four lines of 11 points are about 18.6
    // mm high and start about 58 mm down.
    const Length top = zone.y + std::max(zone.height - height, Length()) / 2;
    return {zone.x + zone.width - width, top, width, height};
}

rt::ReportDefinition envelopeReport(const rt::Envelope& envelope, const EnvelopeChoices& choices)
{
    rt::ReportDefinition report;
    report.label = "ENVELOPES$REPORT";
    report.title = "Envelopes " + envelope.name;
    report.units = rt::ReportUnits::Exact;
    report.orientation = rt::Orientation::Portrait;
    report.paper = {0, 0, exact(envelope.width), exact(envelope.height)};
    report.body = report.paper;
    // Clamped here too, since a run made from the kept settings brings its size unchecked. The
    // block below is measured with the clamped size, so its height fits the lines.
    const int size = std::clamp(choices.fontSize, rt::SMALLEST_ENVELOPE_FONT, rt::LARGEST_ENVELOPE_FONT);
    report.font = rt::FontSpec{"Arial", size, 0, std::nullopt};

    const rt::LengthRect block = addressBlock(envelope, {size, choices.sender});
    rt::BandDefinition detail;
    detail.kind = rt::BandKind::Detail;
    // As high as the paper, so each address fills a page of its own.
    detail.at = {rt::DEFAULT, rt::DEFAULT, report.paper.width, report.paper.height};
    const Length line = lineHeight(size);
    Length top = block.y;
    // Each call moves top down by a full line, the smaller sender's line included, so the order of
    // the calls is the order on the envelope.
    auto addLine = [&](const char* equate, int percent) {
        rt::ReportControl text;
        text.equate = equate;
        text.kind = rt::ControlKind::DisplayString;
        text.at = {exact(block.x), exact(top), exact(block.width), exact(line)};
        text.percent = percent;
        detail.controls.push_back(text);
        top = top + line;
    };
    if (choices.sender)
        addLine("?SENDER", SENDER_PERCENT);
    // The same order as the variables in envelopeLines, sender first; a change in one needs the
    // same change in the other.
    for (const char* equate : {"?ADR:NAME", "?ADR:ZUSATZ", "?ADR:STRASSE", "?ORT"})
        addLine(equate, 100);
    report.bands = {detail};
    return report;
}

} // namespace reports
