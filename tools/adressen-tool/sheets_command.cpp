// sheets [WORDS]: the products of the label catalogue and the user's own
// sheets; and the product that labels --sheet prints on.

#include "tools/adressen-tool/command.h"

#include "reports/sheet_report.h"
#include "reports/sheet_run.h"
#include "runtime/catalogue/catalogue.h"

#include <iostream>

namespace tool {

namespace {

// One sheet as fields parted by tabs, without a line end, so that callers can add to it: the list
// of refused products appends its reason. The mark for the user's own sheets comes last and leaves
// the earlier fields in their places.
std::string line(const rt::Sheet& sheet)
{
    std::string text = sheet.name() + "\t" + sheet.description + "\t" + rt::sizeText(sheet.width, sheet.height) +
                       "\t" + std::to_string(sheet.labelsPerSheet()) + " per sheet\t" + sheet.paper;
    if (sheet.own)
        text += "\t(your own)";
    return text;
}

// What the catalogue could not read, on standard error.
void tellProblems(const rt::Catalogue& catalogue)
{
    if (!catalogue.statusLine().empty())
        std::cerr << "adressen-tool: " << catalogue.statusLine() << std::endl;
}

} // namespace

int listSheets(const Command& command)
{
    const rt::Catalogue& catalogue = rt::catalogue();
    tellProblems(catalogue);
    // Stays empty without arguments, which also drops " match" from the closing line.
    std::string words;
    for (const std::string& word : command.arguments)
        words += word + " ";
    const std::vector<const rt::Sheet*> found = catalogue.matching(words);
    for (const rt::Sheet* sheet : found)
        std::cout << line(*sheet) << "\n";
    // Asked for even without --all, because the closing line counts these products.
    const std::vector<const rt::RefusedSheet*> refused = catalogue.refusedMatching(words);
    if (command.all)
        for (const rt::RefusedSheet* product : refused)
            std::cout << line(product->sheet) << "\tcannot print: " << product->reason << "\n";
    // With words given, 3 found and 2 refused, this reads "3 sheets match; 2 more cannot print:
    // sheets --all lists them."
    std::cout << found.size() << (found.size() == 1 ? " sheet" : " sheets") << (words.empty() ? "" : " match");
    if (!refused.empty() && command.all)
        std::cout << " and " << refused.size() << " that cannot print";
    else if (!refused.empty())
        std::cout << "; " << refused.size() << " more cannot print: sheets --all lists them";
    std::cout << "." << std::endl;
    return DONE;
}

// Needs command.sheet to be set; print checks that before it calls. The choice is handed to
// reports only after all checks, so a Failure leaves the earlier one as it was.
void chooseSheet(const Command& command)
{
    const rt::Catalogue& catalogue = rt::catalogue();
    const rt::Sheet* sheet = catalogue.find(*command.sheet);
    // Looked up only when no printable sheet has the name, so that the user learns the reason
    // instead of getting a list of near names.
    if (const rt::RefusedSheet* refused = sheet ? nullptr : catalogue.findRefused(*command.sheet))
        throw Failure{BAD_INPUT, refused->sheet.name() + " cannot print: " + refused->reason + "."};
    if (!sheet) {
        // A part of the catalogue that could not be read may be why the name is not found.
        tellProblems(catalogue);
        std::string message = "No sheet is named " + *command.sheet + " alone.";
        const std::vector<const rt::Sheet*> nearest = catalogue.nearest(*command.sheet, 5);
        if (!nearest.empty()) {
            message += " The nearest are:";
            for (const rt::Sheet* near : nearest)
                message += "\n  " + line(*near);
        }
        throw Failure{BAD_INPUT, message};
    }
    reports::SheetChoices choices;
    choices.centred = command.centred;
    choices.closeUp = command.closeUp;
    choices.framed = command.frame;
    if (command.turned && !reports::turnable(*sheet))
        throw Failure{BAD_INPUT, "The labels of " + sheet->name() + " (" + rt::sizeText(sheet->width, sheet->height) +
                                     ") are not at least twice as tall as wide: --turned cannot turn their lines."};
    choices.turned = command.turned;
    // Depends on whether the lines are turned, so that is settled first. The proposed size is also
    // the largest that --font-size may ask for.
    const int proposed = reports::proposedFontSize(*sheet, choices.turned);
    if (command.fontSize) {
        int size = 0;
        try {
            size_t used = 0;
            size = std::stoi(*command.fontSize, &used);
            // stoi stops at the first character that is no digit: "9pt" gives 9 with one of three
            // characters used, and is turned into 0 as unusable.
            if (used != command.fontSize->size())
                size = 0;
        } catch (const std::exception&) {
            // stoi throws when there is no number at the start or when it is too large for an int.
            size = 0;
        }
        if (size < reports::SMALLEST_FONT || size > proposed)
            throw Failure{BAD_INPUT, "--font-size " + *command.fontSize + " does not fit " + sheet->name() +
                                         ": it takes " + std::to_string(reports::SMALLEST_FONT) + " to " +
                                         std::to_string(proposed) + " points."};
        choices.fontSize = size;
    }
    if (command.frame && !reports::frameable(*sheet))
        throw Failure{BAD_INPUT, "The labels of " + sheet->name() + " are not rectangular: --frame cannot frame them."};
    reports::chooseSheet(*sheet, choices);
}

} // namespace tool
