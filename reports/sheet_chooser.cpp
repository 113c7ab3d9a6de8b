/*
 * Holds the state behind the sheet choosing window: a search fills found and refusedFound, one row
 * of them becomes chosen or refusedChosen, and list, drawing and status line are redrawn from
 * that. At most one of these two pointers is set at a time. They and the lists point into the
 * catalogue held by products, so whatever replaces products has to search and choose again before
 * anything is shown. The drawing borrows the global address record, filling it from the copies
 * made by readFirstAddresses(), which therefore has to run earlier for addresses to appear.
 */
#include "reports/sheet_chooser.h"

#include "reports/label_lines.h"
#include "runtime/files/keyed_file.h"
#include "runtime/report/page_layout.h"

#include <algorithm>

namespace reports {

using data::ADR;
using namespace defs::LABELSONSHEET_CHOOSERWINDOW_EQUATES;

namespace {
// Caps the copies held in memory; a sheet with more labels than this is drawn with the rest of
// them empty.
constexpr size_t MOST_ADDRESSES_DRAWN = 120;
// These texts are both what the alignment field holds and what choices() compares it with.
const char* const CENTRED = "Centred";
const char* const LEFT = "Left";
} // namespace

std::string SheetRow::column(int column) const
{
    // Numbers start at 1; whatever is not 1 to 4 gives the paper.
    switch (column) {
    case 1: return name;
    case 2: return description;
    case 3: return size;
    case 4: return labels;
    default: return paper;
    }
}

SheetRow rowOf(const rt::Sheet& sheet)
{
    return {sheet.name() + (sheet.own ? " (own)" : ""), sheet.description, rt::sizeText(sheet.width, sheet.height),
            std::to_string(sheet.labelsPerSheet()), sheet.paper};
}

SheetRow rowOf(const rt::RefusedSheet& refused)
{
    SheetRow row = rowOf(refused.sheet);
    row.name += " (cannot print)";
    row.description = refused.reason;
    return row;
}

// The window gets the addresses of this object's own members, so the object must stay in place
// while the window is in use. In the class the window is declared after them, hence built later
// and destroyed earlier.
SheetChooser::SheetChooser()
    : window(defs::LABELSONSHEET_CHOOSERWINDOW, {{SEARCH, &search},
                                                 {PRODUCTS, &rows},
                                                 {DRAWING, &drawing},
                                                 {ALIGNMENT, &alignment},
                                                 {FONTSIZE, &fontSize},
                                                 {CLOSEUP, &closeUp},
                                                 {FRAME, &framed},
                                                 {TURNED, &turned},
                                                 {STATUS, &status}})
{
    alignment = LEFT;
    products = rt::sharedCatalogue();
}

void SheetChooser::readFirstAddresses()
{
    firstAddresses.clear();
    rt::setToStart(ADR.KEY_NAME);
    while (firstAddresses.size() < MOST_ADDRESSES_DRAWN) {
        rt::readNext(ADR);
        // The end of the file and a failed read both stop here; the addresses read so far are
        // kept.
        if (rt::errorCode() != rt::error::NONE)
            break;
        firstAddresses.push_back(*ADR);
    }
    ADR->clear();
}

void SheetChooser::begin(const rt::KeptSheetChoice& kept)
{
    alignment = kept.centred ? CENTRED : LEFT;
    closeUp = kept.closeUp;
    framed = kept.framed;
    // Has to be set before chooseFirst(), since choose() looks the sheet up in it.
    turnedSheets_ = kept.turnedSheets;
    // The last sheet is proposed by its name in the search line.
    products = rt::sharedCatalogue();
    const rt::Sheet* last = kept.sheet.empty() ? nullptr : products->find(kept.sheet);
    search = last ? last->name() : std::string();
    find();
    // The search may match other sheets too, so the last one is moved to the front, where
    // chooseFirst() takes it. The others keep their order: A, B, C, D with C last used becomes C,
    // A, B, D.
    const auto at = std::find(found.begin(), found.end(), last);
    if (at != found.end() && at != found.begin())
        std::rotate(found.begin(), at, at + 1);
    chooseFirst();
    // choose() has already put the proposed size in the field. The kept size replaces it only if
    // it is above 0 and no larger than that proposal.
    if (chosen && kept.fontSize > 0 && kept.fontSize <= proposedFontSize(*chosen, choices().turned))
        fontSize = std::to_string(kept.fontSize);
    showList();
    showDrawing();
}

void SheetChooser::searchChanged()
{
    // A sheet of the user's own saved or deleted in another window since.
    products = rt::sharedCatalogue();
    find();
    chooseFirst();
    showList();
    showDrawing();
}

void SheetChooser::find()
{
    found = products->matching(search.clip());
    refusedFound = products->refusedMatching(search.clip());
    rowsAt.reset();
}

void SheetChooser::chooseFirst()
{
    // choose() clears refusedChosen, so the refused product can only be set after it.
    choose(found.empty() ? nullptr : found.front());
    // Only products that cannot print match: the first says why.
    if (!chosen && !refusedFound.empty())
        refusedChosen = refusedFound.front();
}

void SheetChooser::catalogueChanged(const std::string& show)
{
    // What the list held points into the catalogue read before.
    chosen = nullptr;
    // Cleared before searchChanged() lets go of the old catalogue, which may be freed then.
    refusedChosen = nullptr;
    found.clear();
    refusedFound.clear();
    search = show;
    searchChanged();
}

bool SheetChooser::followList()
{
    if (!rowsAt.follow(window, PRODUCTS, rowCount()))
        return false;
    const size_t row = static_cast<size_t>(rowsAt.chosen());
    const rt::Sheet* now = row < found.size() ? found[row] : nullptr;
    // Rows run through found first, then refusedFound: with 3 and 2 entries, row 3 is
    // refusedFound[0] and row 4 is refusedFound[1]. An index outside both, a negative one included
    // once cast to size_t, selects neither.
    const rt::RefusedSheet* refused = row >= found.size() && row < found.size() + refusedFound.size()
                                          ? refusedFound[row - found.size()]
                                          : nullptr;
    // An event that leaves the same row chosen skips choose(), which would reset the font size and
    // the turned choice and clear the note.
    if (now != chosen || refused != refusedChosen)
        choose(now);
    refusedChosen = refused;
    showList();
    showDrawing();
    return true;
}

void SheetChooser::choose(const rt::Sheet* sheet)
{
    chosen = sheet;
    refusedChosen = nullptr;
    note.clear();
    if (!chosen)
        return;
    // A tall sheet's lines are turned as they were when it last printed.
    const bool tall = turnable(*chosen);
    // Settled before the font size below, as the proposal depends on the direction of the lines. A
    // sheet that is not turnable gets 0 here.
    turned = tall && std::find(turnedSheets_.begin(), turnedSheets_.end(), chosen->name()) != turnedSheets_.end();
    window.set(TURNED, rt::Property::Disabled, tall ? 0 : 1);
    fontSize = std::to_string(proposedFontSize(*chosen, turned != 0));
    // Only the controls are disabled; alignment and framed keep their values, which apply again on
    // the next sheet that can be framed.
    const bool rectangular = frameable(*chosen);
    window.set(ALIGNMENT, rt::Property::Disabled, rectangular ? 0 : 1);
    window.set(FRAME, rt::Property::Disabled, rectangular ? 0 : 1);
}

void SheetChooser::choicesChanged()
{
    note.clear();
    showDrawing();
}

void SheetChooser::turnedChanged()
{
    note.clear();
    // The proposal for the new direction replaces the size in the field, even a smaller one the
    // user had picked.
    if (chosen)
        fontSize = std::to_string(proposedFontSize(*chosen, choices().turned));
    showDrawing();
}

void SheetChooser::fontSizeChosen()
{
    note.clear();
    if (chosen) {
        const int proposed = proposedFontSize(*chosen, choices().turned);
        // With a proposal of 9, choosing 12 sets the note and puts 9 back, while 8 stays. The note
        // is set before showDrawing(), which also renews the status line.
        if (std::atoi(fontSize.clip().c_str()) > proposed) {
            note = fontSize.clip() + " points do not fit these labels: four lines of at most " +
                   std::to_string(proposed) + " points do.";
            fontSize = std::to_string(proposed);
        }
    }
    showDrawing();
}

SheetChoices SheetChooser::choices() const
{
    SheetChoices made;
    made.centred = alignment.clip() == CENTRED;
    made.closeUp = closeUp != 0;
    made.framed = framed != 0;
    made.fontSize = std::atoi(fontSize.clip().c_str());
    // Checked against the chosen sheet as well, so a leftover flag has no effect on a sheet that
    // cannot be turned.
    made.turned = turned != 0 && chosen && turnable(*chosen);
    return made;
}

rt::KeptSheetChoice SheetChooser::keptChoice() const
{
    const SheetChoices made = choices();
    rt::KeptSheetChoice kept{chosen ? chosen->name() : std::string(), made.centred, made.closeUp, made.framed,
                             made.fontSize, turnedSheets_};
    if (chosen) {
        // Erasing first keeps the name from being listed twice and drops it when the lines are no
        // longer turned. From A, B with A chosen: turned gives B, A; not turned gives B. This
        // changes the copy, not turnedSheets_.
        std::erase(kept.turnedSheets, chosen->name());
        if (made.turned)
            kept.turnedSheets.push_back(chosen->name());
    }
    return kept;
}

void SheetChooser::showList()
{
    // The order of rows here must match the one followList() uses to turn a row back into a
    // product.
    rowsAt.show(window, PRODUCTS, rows, rowCount(), [this](int index) {
        const size_t row = static_cast<size_t>(index);
        return row < found.size() ? rowOf(*found[row]) : rowOf(*refusedFound[row - found.size()]);
    });
    // A refused product leaves chosen null, so OK, edit and delete are all disabled for it.
    window.set(OK, rt::Property::Disabled, chosen ? 0 : 1);
    const bool own = chosen && chosen->own;
    window.set(EDITSHEET, rt::Property::Disabled, own ? 0 : 1);
    window.set(DELETESHEET, rt::Property::Disabled, own ? 0 : 1);
    showStatus();
    window.display();
}

// The chosen sheet as it will print: its labels outlined, the first
// addresses in them, laid out by the run's own report.
void SheetChooser::showDrawing()
{
    // Starting from an empty drawing means nothing of the previous sheet remains when no sheet is
    // chosen.
    drawing = {};
    if (chosen) {
        drawing.width = chosen->paperWidth;
        drawing.height = chosen->paperHeight;
        drawing.outlines = chosen->labels();
        drawing.roundOutlines = chosen->shape != rt::LabelShape::Rectangle;
        drawn_ = sheetReport(*chosen, choices());
        rt::FirstPageSink sink;
        const SheetChoices made = choices();
        SheetLines lines(lineCount(*chosen, made), made.closeUp);
        rt::PageLayout layout(drawn_, lines.variables(), sink);
        // A sheet of 24 labels takes the first 24 addresses; a file of 5 fills 5 labels and leaves
        // the others as outlines.
        const size_t shown = std::min(firstAddresses.size(), static_cast<size_t>(chosen->labelsPerSheet()));
        for (size_t index = 0; index < shown; ++index) {
            *ADR = firstAddresses[index];
            // The layout was given the variables of lines once, above, so they are composed anew
            // for each address before its band is printed.
            lines.compose();
            layout.print(LABELSONSHEET_REPORT_BANDS::DETAIL);
        }
        // The layout is finished before the page is taken from the sink.
        layout.finish();
        ADR->clear();
        drawing.page = sink.first;
        drawing.description = chosen->name() + ": " + std::to_string(chosen->labelsPerSheet()) + " labels of " +
                              rt::sizeText(chosen->width, chosen->height) + " on " + chosen->paper + ", " +
                              std::to_string(shown) + " of them with the first addresses" +
                              (made.turned ? ", the lines turned along the labels" : "");
    }
    showStatus();
    window.display();
}

void SheetChooser::showStatus()
{
    // What concerns the chosen sheet first, then what concerns the catalogue.
    std::string text;
    // Puts a single space between sentences and none before the first.
    auto add = [&text](const std::string& more) { text += (text.empty() ? "" : " ") + more; };
    if (rowCount() == 0)
        add("No sheet matches the search.");
    if (refusedChosen)
        add(refusedChosen->sheet.name() + " cannot print: " + refusedChosen->reason + ".");
    if (chosen && chosen->kinds > 1)
        add("This sheet has " + std::to_string(chosen->kinds) + " kinds of label; the labels print on the first kind (" +
            std::to_string(chosen->labelsPerSheet()) + " of them).");
    if (chosen && chosen->shape != rt::LabelShape::Rectangle)
        add("The labels are round: the lines are centred.");
    if (chosen)
        if (const std::string warning = noLineFitsWarning(
                *chosen, choices(), "\"Turn lines along the label\" prints them along its length.");
            !warning.empty())
            add(warning);
    if (!note.empty())
        add(note);
    if (!products->statusLine().empty())
        add(products->statusLine());
    status = text;
}

} // namespace reports
