#pragma once
// The catalogue of label products that the desktop's label programs share
// (template files of XML, one <Template> per product), read as data at run
// time, and the sheets of the user's own, kept in the same format:
//
//   const rt::Catalogue& products = rt::catalogue();   // read at first use
//   for (const rt::Sheet* sheet : products.matching("avery 63.5"))
//       ...
//   const rt::Sheet* chosen = products.find("Avery L7160");
//
// A product named as the same sheet as another (equiv) takes that one's
// measures under its own part number, through any chain of such names; a
// chain that loops cannot print. A file that is not well-formed is
// skipped whole and named; a product that cannot print (labels off the
// paper, labels on top of each other, no size) is kept apart with the
// reason, so that it can be named but never printed. The catalogue's measures are rounded: a label that
// reaches up to 1 mm past the paper's edge or into its neighbour is cut
// back to meet it.

#include "runtime/catalogue/sheet.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct PaperSize {
    std::string id; // "US-Letter"
    std::string name; // "US Letter"
    Length width;
    Length height;
};

// A product of the catalogue, or a sheet of the user's own, that cannot
// print, as far as it could be read, and why.
struct RefusedSheet {
    Sheet sheet;
    std::string reason; // "its labels overlap by 2.3 mm"
};

class Catalogue {
public:
    // Every template file (*.xml) of the catalogue's folders, and every
    // sheet file in the folder of the user's own sheets, which come first.
    static Catalogue read(const std::vector<std::string>& folders, const std::string& ownFolder);

    const std::vector<Sheet>& sheets() const { return sheets_; }
    const std::vector<PaperSize>& papers() const { return papers_; }

    // Whether any catalogue folder was found; without one there are only
    // the user's own sheets.
    bool installed() const { return installed_; }
    // Files that could not be read, each "name: why".
    const std::vector<std::string>& unreadableFiles() const { return unreadable_; }
    // Products that cannot print, in the order read, and counted by reason.
    const std::vector<RefusedSheet>& refused() const { return refused_; }
    const std::map<std::string, int>& skipped() const { return skipped_; }
    int skippedCount() const;
    // Products read from the catalogue's files (those skipped included).
    int productsRead() const { return productsRead_; }

    // Products whose brand, part or description hold every word (in any
    // case); all of them for no words.
    std::vector<const Sheet*> matching(const std::string& words) const;
    std::vector<const RefusedSheet*> refusedMatching(const std::string& words) const;
    // The product "BRAND PART", in any case and spacing, or its part alone
    // where no other brand has it; null when none.
    const Sheet* find(const std::string& name) const;
    // The same among the products that cannot print.
    const RefusedSheet* findRefused(const std::string& name) const;
    // The products whose names come closest to one asked for.
    std::vector<const Sheet*> nearest(const std::string& name, size_t count) const;

    // The line the chooser shows about what was read: a missing catalogue
    // and the package that brings it, files that could not be read, and
    // products with several kinds of label. Empty when all is well.
    std::string statusLine() const;

private:
    std::vector<Sheet> sheets_;
    std::vector<std::string> searchTexts_; // case-folded brand, part and description
    std::vector<PaperSize> papers_;
    bool installed_ = false;
    std::vector<std::string> unreadable_;
    std::vector<RefusedSheet> refused_;
    std::vector<std::string> refusedTexts_;
    std::map<std::string, int> skipped_;
    int productsRead_ = 0;
};

// Where the desktop keeps the catalogue: libglabels-3.0/templates in each
// of the system's data folders that has it.
std::vector<std::string> catalogueFolders();
// Where the user's own sheets are kept: adressen/sheets in the user's data
// folder (~/.local/share/adressen/sheets).
std::string ownSheetsFolder();

// The program's catalogue, read at first use, and read again after the
// user's own sheets changed. A window that keeps products in hand keeps
// the catalogue they came from, which lives as long as someone holds it.
const Catalogue& catalogue();
std::shared_ptr<const Catalogue> sharedCatalogue();
void rereadCatalogue();

// The package that brings the catalogue, as the chooser names it.
inline constexpr const char* CATALOGUE_PACKAGE = "glabels-data";

// Lowercase, for comparisons that ignore case (UTF-8 in, UTF-8 out).
std::string foldedCase(const std::string& text);

} // namespace rt
