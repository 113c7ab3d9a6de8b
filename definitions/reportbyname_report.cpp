/*
 * Describes the name list as data, in thousandths of an inch: an empty page header, a repeated
 * block of four address lines and an empty page footer. The definition is built once during static
 * initialisation. The bands are listed in that order, and the three areas must be kept adjoining
 * by hand.
 */
#include "definitions/reportbyname_report.h"

namespace defs {

namespace {

rt::ReportControl line(const char* equate, int top, int picture)
{
    rt::ReportControl control;
    control.equate = equate;
    control.kind = rt::ControlKind::DisplayString;
    control.at = {0, top, rt::DEFAULT, rt::DEFAULT}; // as wide as the block, one line high
    control.picture = picture;
    control.alignment = rt::Alignment::Left;
    return control;
}

rt::ReportDefinition makeList()
{
    rt::ReportDefinition report;
    report.label = "REPORTBYNAME$REPORT";
    report.title = "Report by Name";
    report.units = rt::ReportUnits::ThousandthsOfInch;
    report.orientation = rt::Orientation::Portrait;
    // Starts 2 inches down and is 7 high, so it ends at 9000, where the footer begins; the header
    // fills 1000 to 2000 above it.
    report.body = {1000, 2000, 6000, 7000};
    report.font = rt::FontSpec{"Arial", 10, 0, std::nullopt};

    rt::BandDefinition header;
    header.kind = rt::BandKind::PageHeader;
    header.at = {1000, 1000, 6000, 1000};

    rt::BandDefinition block;
    block.kind = rt::BandKind::Detail;
    block.at = {rt::DEFAULT, rt::DEFAULT, rt::DEFAULT, REPORTBYNAME_BLOCK_HEIGHT};
    // The tops are 200 apart and the last is 600, so REPORTBYNAME_BLOCK_HEIGHT must exceed 600 by
    // at least one line.
    block.controls = {
        line("?ADR:NAME", 0, 40),
        line("?ADR:STRASSE", 200, 40),
        line("?ADR:PLZ", 400, 5),
        line("?ADR:ORT", 600, 25),
    };

    rt::BandDefinition footer;
    footer.kind = rt::BandKind::PageFooter;
    footer.at = {1000, 9000, 6000, 1000};

    report.bands = {header, block, footer};
    return report;
}

} // namespace

const rt::ReportDefinition REPORTBYNAME_REPORT = makeList();

} // namespace defs
