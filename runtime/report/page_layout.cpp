/*
 * Measures a report's bands once, then turns their controls into positioned items on the page
 * being filled. The constructor works out each band's size and its first variable; print() opens a
 * page when none is open and sends the controls through place(), which reads the variables' text
 * at that moment. slot_, pageOpen_ and pagesDone_ carry the position from one call to the next.
 * The last page reaches the sink only through finish(). labelsPerPage() uses the measuring alone.
 */
#include "runtime/report/page_layout.h"

#include <algorithm>
#include <stdexcept>

namespace rt {

namespace {
// A text line without a height of its own takes one line of the font.
Length lineOf(const FontSpec& font)
{
    // A line is 1.2 times the font size, multiplied before dividing to stay in whole numbers: size
    // 10 gives 60 points, 211666 raw, and a fifth of that is 42333, about 4.23 mm.
    return Length::points((font.size > 0 ? font.size : 10) * 6) / 5;
}
} // namespace

// The definition is held by reference, and the bands and the page's font point into it, so it must
// outlive the layout, as must the variables and the sink.
PageLayout::PageLayout(const ReportDefinition& definition, std::vector<const FixedText*> variables, PageSink& sink)
    : definition_(definition), variables_(std::move(variables)), sink_(sink), fit_(definition.font)
{
    body_ = {length(definition.body.x), length(definition.body.y), length(definition.body.width),
             length(definition.body.height)};
    size_t nextVariable = 0;
    for (const BandDefinition& band : definition.bands) {
        BandPlace place;
        place.definition = &band;
        place.firstVariable = nextVariable;
        Length bottom;
        for (const ReportControl& control : band.controls) {
            if (control.kind != ControlKind::Box)
                ++nextVariable;
            const Length height = control.at.height == DEFAULT ? lineOf(definition.font) : length(control.at.height);
            bottom = std::max(bottom, length(std::max(control.at.y, 0)) + height);
        }
        // A band without a height ends at its lowest control, a control above the band's top
        // counting as at the top, as place() puts it.
        place.width = band.at.width == DEFAULT ? body_.width : length(band.at.width);
        place.height = band.at.height == DEFAULT ? bottom : length(band.at.height);
        bands_.push_back(place);
    }
    if (nextVariable > variables_.size())
        throw std::logic_error(definition.label + ": fewer variables than text controls");
    page_.orientation = definition.orientation;
    page_.font = &definition.font;
}

// Set once, this holds for all later pages, since beginPage() resets only the number and the
// items.
void PageLayout::turnOnPaper(int degrees)
{
    page_.turn = degrees;
    page_.width = length(definition_.paper.width);
    page_.height = length(definition_.paper.height);
}

const PageLayout::BandPlace& PageLayout::bandAt(int band) const
{
    if (band < 1 || band > static_cast<int>(bands_.size()))
        throw std::logic_error(definition_.label + ": no band " + std::to_string(band));
    return bands_[static_cast<size_t>(band - 1)];
}

int PageLayout::across(int band) const
{
    const BandPlace& placed = bandAt(band);
    // Whole labels only: a 210 mm body takes two of 80 mm. A label wider than the body still gets
    // one column, so print() never divides by zero.
    return placed.width.raw() > 0 ? std::max<int>(1, static_cast<int>(body_.width / placed.width)) : 1;
}

int PageLayout::down(int band) const
{
    const BandPlace& placed = bandAt(band);
    return placed.height.raw() > 0 ? std::max<int>(1, static_cast<int>(body_.height / placed.height)) : 1;
}

void PageLayout::print(int band)
{
    const BandPlace& placed = bandAt(band);
    if (placed.definition->kind != BandKind::Detail) {
        if (!pageOpen_)
            beginPage();
        place(placed, length(placed.definition->at.x), length(placed.definition->at.y));
        return;
    }
    const int columns = across(band);
    const int places = capacity(band);
    if (!pageOpen_ && pagesDone_ == 0 && firstSlot_ >= places)
        firstSlot_ = 0; // not a place of this grid
    // A full page stays open until the next detail band needs room, so a run that exactly fills
    // its page leaves no blank one after it.
    if (pageOpen_ && slot_ >= places)
        endPage();
    if (!pageOpen_)
        beginPage();
    // Read only after beginPage(), which sets slot_ anew.
    const int slot = slot_++;
    if (!placed.definition->places.empty()) {
        const Rect& at = placed.definition->places[static_cast<size_t>(slot)];
        place(placed, length(at.x), length(at.y));
    } else {
        // In three columns, slot 4 lands in the second column of the second row.
        place(placed, body_.x + placed.width * (slot % columns), body_.y + placed.height * (slot / columns));
    }
}

int PageLayout::capacity(int band) const
{
    const BandPlace& placed = bandAt(band);
    if (!placed.definition->places.empty())
        return static_cast<int>(placed.definition->places.size());
    return across(band) * down(band);
}

int PageLayout::nextFreeLabel(int band) const
{
    // Before the first page slot_ is not set yet, so the chosen start counts; after finish() slot_
    // still tells how far the last page was filled.
    const int slot = pageOpen_ || pagesDone_ > 0 ? slot_ : firstSlot_;
    return slot >= capacity(band) ? 1 : slot + 1;
}

void PageLayout::finish()
{
    if (pageOpen_)
        endPage();
}

void PageLayout::beginPage()
{
    pageOpen_ = true;
    slot_ = pagesDone_ == 0 ? firstSlot_ : 0;
    page_.number = pagesDone_ + 1;
    page_.items.clear(); // keeps its room for the next page
    placeFixedBands(BandKind::PageForm);
    placeFixedBands(BandKind::PageHeader);
}

// Footers take the variables' values as they stand now, which for a full page is when the next
// detail band prints. The sink gets a reference to the page that beginPage() empties again, so it
// must copy what it keeps.
void PageLayout::endPage()
{
    placeFixedBands(BandKind::PageFooter);
    pageOpen_ = false;
    ++pagesDone_;
    sink_.page(page_);
}

void PageLayout::placeFixedBands(BandKind kind)
{
    for (const BandPlace& band : bands_)
        if (band.definition->kind == kind)
            place(band, length(band.definition->at.x), length(band.definition->at.y));
}

void PageLayout::place(const BandPlace& band, Length x, Length y)
{
    // Advances for each text control, even one whose empty line is dropped, and never for a box,
    // matching the constructor's count.
    size_t variable = band.firstVariable;
    for (const ReportControl& control : band.definition->controls) {
        PageItem item;
        item.at.x = x + length(std::max(control.at.x, 0)) + dx_;
        item.at.y = y + length(std::max(control.at.y, 0)) + dy_;
        item.at.width = control.at.width == DEFAULT ? band.width : length(control.at.width);
        item.at.height = control.at.height == DEFAULT ? lineOf(definition_.font) : length(control.at.height);
        item.alignment = control.alignment;
        if (control.kind == ControlKind::Box) {
            item.kind = PageItem::Kind::Box;
            item.fill = control.fill;
            item.frameLine = control.frameLine;
        } else {
            item.kind = PageItem::Kind::Text;
            const FixedText& value = *variables_[variable++];
            item.turned = control.turned;
            // A line of a smaller size fits as a full-sized one would in
            // a width larger by as much.
            const Length room = control.turned ? item.at.height : item.at.width;
            FittedLine line = fit_.fit(value.clipView(), control.picture > 0 ? control.picture : value.width(),
                                       room * 100 / control.percent, control.keptFrom);
            fitted_.cut += line.cut;
            // A cut line counts as cut alone, and a size set by the control itself does not count
            // as smaller.
            fitted_.smaller += !line.cut && line.percent < 100;
            item.text = std::move(line.text);
            // At a control size of 50, a 40 mm room is offered as 80 mm; a line fitted there at 90
            // percent ends at 45.
            item.percent = line.percent * control.percent / 100;
            item.cut = line.cut;
            if (item.text.empty())
                continue;
        }
        page_.items.push_back(std::move(item));
    }
}

} // namespace rt

namespace rt {

int labelsPerPage(const ReportDefinition& report)
{
    // A layout only measures its bands; it reads no variable until it prints.
    struct NoSink : PageSink {
        void page(const Page&) override {}
    } sink;
    size_t texts = 0;
    for (const BandDefinition& band : report.bands)
        for (const ReportControl& control : band.controls)
            texts += control.kind != ControlKind::Box;
    // The null variables only satisfy the constructor's count; calling print() on this layout
    // would dereference them.
    const PageLayout layout(report, std::vector<const FixedText*>(texts, nullptr), sink);
    for (size_t band = 0; band < report.bands.size(); ++band)
        if (report.bands[band].kind == BandKind::Detail)
            return layout.capacity(static_cast<int>(band) + 1);
    return 1;
}

} // namespace rt
