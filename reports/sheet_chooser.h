#pragma once
// The sheet chooser with what it shows: the products that match the search
// line, the chosen one drawn with the first addresses of the file on it as
// they will print, and the choices of the run.

#include "data/adr.h"
#include "definitions/labelsonsheet_chooserwindow.h"
#include "reports/sheet_report.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/catalogue/kept_choice.h"
#include "runtime/report/report_definition.h"
#include "runtime/text/fixed_text.h"
#include "runtime/windows/drawing.h"
#include "runtime/windows/scrolled_rows.h"
#include "runtime/windows/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reports {

// A product as the list shows it.
struct SheetRow {
    std::string name;
    std::string description;
    std::string size;
    std::string labels;
    std::string paper;
    std::string column(int column) const;
};
SheetRow rowOf(const rt::Sheet& sheet);
// A product that cannot print: marked, the reason in place of its description.
SheetRow rowOf(const rt::RefusedSheet& refused);

struct SheetChooser {
    SheetChooser();

    rt::Text<60> search;
    rt::Text<20> alignment;
    rt::Text<4> fontSize;
    std::int32_t closeUp = 0;
    std::int32_t framed = 0;
    std::int32_t turned = 0;
    rt::Text<400> status;
    rt::Queue<SheetRow> rows;
    rt::ScrolledRows rowsAt;
    rt::Drawing drawing;
    rt::Window window;

    std::shared_ptr<const rt::Catalogue> products; // what found and chosen point into
    std::vector<const rt::Sheet*> found; // what the search matches
    std::vector<const rt::RefusedSheet*> refusedFound; // listed after those that print
    const rt::Sheet* chosen = nullptr;
    const rt::RefusedSheet* refusedChosen = nullptr; // a product that cannot print, shown with its reason
    std::vector<data::AdrRecord> firstAddresses; // of the file, for the drawing
    std::string note; // said once in the status line, after a choice was refused

    // The first addresses of the file in name order, as many as a sheet
    // may show; the record buffer is blank afterwards.
    void readFirstAddresses();
    // The last sheet and choices, or the first product.
    void begin(const rt::KeptSheetChoice& kept);
    // The products matching the search line now, the first of them chosen.
    void searchChanged();
    // The list's event moved the chosen row.
    bool followList();
    void choicesChanged();
    // The lines turned or back: the font size proposed for them.
    void turnedChanged();
    // The catalogue was read again (a sheet of the user's own saved or
    // deleted): the search line names the sheet to show, or is cleared.
    void catalogueChanged(const std::string& show);
    void fontSizeChosen();

    SheetChoices choices() const;
    rt::KeptSheetChoice keptChoice() const;

private:
    void find();
    void chooseFirst();
    int rowCount() const { return static_cast<int>(found.size() + refusedFound.size()); }
    void choose(const rt::Sheet* sheet);
    void showList();
    void showDrawing();
    void showStatus();
    rt::ReportDefinition drawn_; // the report the drawing's page was laid out from
    std::vector<std::string> turnedSheets_; // as kept, with this run's choice
};

} // namespace reports
