/*
 * Reads label products from XML template files, works out the measures of each, and sorts them
 * into sheets that can print and refused ones with a reason. The user's own folder is read before
 * the installed ones, and the first product of a name wins. Searches by word, by name and by
 * likeness then run over the two lists and return pointers into the catalogue. One catalogue, read
 * on first use, is shared by the program until a reread is asked for.
 */
#include "runtime/catalogue/catalogue.h"

#include "runtime/catalogue/template_files.h"
#include "runtime/text/edit_distance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>

namespace rt {

namespace {

// How far a label may reach past the paper or into its neighbour and be
// cut back: the catalogue's measures are rounded, in points and inches.
constexpr Length ROUNDING = Length::millimetres(1);

std::vector<std::string> xmlFiles(const std::string& folder)
{
    // Sorted by name, so that the order of reading, which decides between duplicates, does not
    // change from run to run. A folder that does not exist simply gives no files.
    std::vector<std::string> files;
    const QDir dir(QString::fromStdString(folder));
    // Pipes and devices too, so that they are named as not read.
    for (const QString& name :
         dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::System | QDir::Readable, QDir::Name))
        files.push_back(dir.filePath(name).toStdString());
    return files;
}

std::string fileName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// How far two labels of a row reach into each other, nothing when they
// lie apart, as labels within the rounding of the catalogue do, and round
// labels whose boxes overlap may, as CDs in a zigzag do.
std::optional<Length> overlapOf(const Sheet& sheet, const LengthRect& a, const LengthRect& b)
{
    // The shared width is the nearer right edge less the farther left edge, and it is negative
    // when the labels lie apart; the height works the same way.
    const Length across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const Length down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    if (across <= ROUNDING || down <= Length())
        return std::nullopt;
    if (sheet.shape != LabelShape::Round && sheet.shape != LabelShape::Cd)
        return std::min(across, down);
    // Both labels have the same size, so their corners are as far apart as their centres. Discs of
    // 120 mm set off by 100 and 80 mm have boxes that overlap by 20 × 40 mm, yet their centres are
    // 128 mm apart, so they do not touch.
    const double apart = std::hypot((b.x - a.x).inMillimetres(), (b.y - a.y).inMillimetres());
    const Length by = millimetresOf(std::max(sheet.width, sheet.height).inMillimetres() - apart);
    return by > ROUNDING ? std::optional(by) : std::nullopt;
}

std::string overlapping(Length by)
{
    return "its labels overlap by " + millimetreText(by) + " mm";
}

std::string offThePaper(Length by)
{
    return "a label lies " + millimetreText(by) + " mm off the paper";
}

// Why the sheet cannot print, or empty; measures within the rounding of
// the catalogue are cut back so that labels meet the edge or each other.
std::string checkLabels(Sheet& sheet)
{
    if (sheet.paperWidth <= Length() || sheet.paperHeight <= Length())
        return "its paper has no size";
    if (sheet.paperWidth > templates::LONGEST || sheet.paperHeight > templates::LONGEST)
        return "its paper is larger than a metre (" + sizeText(sheet.paperWidth, sheet.paperHeight) + ")";
    // All grids share the sheet's one label size, so this pass first brings it down to the
    // smallest pitch; the edges are measured in the next pass with that size. A width of 70.5 mm
    // at a pitch of 70 mm becomes 70 mm, while at a pitch of 69 mm the sheet is refused with an
    // overlap of 1.5 mm. The pitch counts only where a grid has more than one label in that
    // direction.
    for (const SheetGrid& grid : sheet.grids) {
        if (grid.x0 < Length() - ROUNDING || grid.y0 < Length() - ROUNDING)
            return offThePaper(Length() - std::min(grid.x0, grid.y0));
        if ((grid.across > 1 && grid.dx < Length()) || (grid.down > 1 && grid.dy < Length()))
            return "a layout steps back across the paper (a pitch less than 0)";
        // A pitch of nothing puts every label on the first, however narrow.
        if (grid.across > 1 && (grid.dx == Length() || grid.dx < sheet.width - ROUNDING))
            return overlapping(sheet.width - grid.dx);
        if (grid.down > 1 && (grid.dy == Length() || grid.dy < sheet.height - ROUNDING))
            return overlapping(sheet.height - grid.dy);
        if (grid.across > 1 && grid.dx < sheet.width)
            sheet.width = grid.dx;
        if (grid.down > 1 && grid.dy < sheet.height)
            sheet.height = grid.dy;
    }
    for (SheetGrid& grid : sheet.grids) {
        // A start up to 1 mm before the edge is moved onto the paper, which shifts the whole grid,
        // so the far edges are worked out only afterwards.
        grid.x0 = std::max(grid.x0, Length());
        grid.y0 = std::max(grid.y0, Length());
        const Length right = grid.x0 + grid.dx * (grid.across - 1) + sheet.width;
        const Length bottom = grid.y0 + grid.dy * (grid.down - 1) + sheet.height;
        if (right > sheet.paperWidth + ROUNDING || bottom > sheet.paperHeight + ROUNDING)
            return offThePaper(std::max(right - sheet.paperWidth, bottom - sheet.paperHeight));
        // The whole excess of the last label is taken off the common size, so each label of the
        // sheet becomes that much narrower, not just the one at the edge.
        if (right > sheet.paperWidth)
            sheet.width = sheet.width - (right - sheet.paperWidth);
        if (bottom > sheet.paperHeight)
            sheet.height = sheet.height - (bottom - sheet.paperHeight);
    }
    if (sheet.grids.size() > 1) {
        // Grids that interleave must not put labels on each other.
        const std::vector<LengthRect> labels = sheet.labels();
        // The inner loop stops at the first label that starts below label a, which misses nothing
        // only as long as labels() gives them from the top down.
        for (size_t a = 0; a < labels.size(); ++a)
            for (size_t b = a + 1; b < labels.size() && labels[b].y < labels[a].y + labels[a].height; ++b)
                if (const std::optional<Length> by = overlapOf(sheet, labels[a], labels[b]))
                    return overlapping(*by);
    }
    return {};
}

using ProductsByName = std::map<std::pair<std::string, std::string>, const templates::Product*>;

struct SameSheet {
    const templates::Product* product = nullptr; // the one that gives the measures
    std::string problem;
};

// The product whose measures one named as the same sheet as another takes:
// the end of the chain of such names, which must neither break nor loop.
SameSheet sameSheetAs(const templates::Product& named, const ProductsByName& byName)
{
    // The parts passed so far, kept to recognise a loop: where A names B and B names A, the walk
    // stops with "A → B → A". A product naming itself is caught on the first round.
    std::vector<std::string> chain = {named.sheet.part};
    const templates::Product* at = &named;
    while (!at->equiv.empty()) {
        if (std::find(chain.begin(), chain.end(), at->equiv) != chain.end()) {
            std::string loop;
            for (const std::string& part : chain)
                loop += part + " → ";
            return {nullptr, "it is named as the same sheet as another in a loop (" + loop + at->equiv + ")"};
        }
        chain.push_back(at->equiv);
        // The equivalent is looked up under the brand of the product asked about, so a chain never
        // leaves that brand.
        const auto found = byName.find({named.sheet.brand, at->equiv});
        if (found == byName.end())
            return {nullptr, "it is named as the same sheet as a product that is not in the catalogue"};
        at = found->second;
    }
    // A product found with a problem of its own is still returned, so the refused sheet can show
    // its measures along with that problem.
    return {at, at->problem};
}

// What the search looks for words in: case-folded brand, part,
// description, size and paper.
std::string searchText(const Sheet& sheet)
{
    return foldedCase(sheet.name() + " " + sheet.description + " " + sizeText(sheet.width, sheet.height) + " " +
                      sheet.paper);
}

// Those of the products whose texts hold every word.
template <class Product>
std::vector<const Product*> holdingEvery(const std::vector<Product>& products, const std::vector<std::string>& texts,
                                         const std::vector<std::string>& words)
{
    std::vector<const Product*> found;
    for (size_t index = 0; index < products.size(); ++index) {
        const std::string& text = texts[index];
        // Words match anywhere in the text, also inside longer words, and in any order. With no
        // words at all every product is found. Products and texts are paired by index, so the two
        // lists must grow together.
        if (std::all_of(words.begin(), words.end(),
                        [&text](const std::string& word) { return text.find(word) != std::string::npos; }))
            found.push_back(&products[index]);
    }
    return found;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(foldedCase(text));
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// With wordsOf this brings names to one form: case folded, a single space between words and none
// at the ends, so that differences in typing do not matter when names are compared.
std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

} // namespace

std::string foldedCase(const std::string& text)
{
    // Folded through QString because the text is UTF-8: a bytewise lower case would miss letters
    // such as Ä.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toStdString();
}

Catalogue Catalogue::read(const std::vector<std::string>& folders, const std::string& ownFolder)
{
    Catalogue catalogue;
    std::vector<templates::Product> products;
    auto readFolder = [&](const std::string& folder, bool own) {
        for (const std::string& path : xmlFiles(folder)) {
            templates::FileContents contents = templates::readFile(path);
            if (!contents.error.empty()) {
                catalogue.unreadable_.push_back(fileName(path) + " (" + contents.error + ")");
                continue;
            }
            for (templates::Product& product : contents.products) {
                product.sheet.own = own;
                products.push_back(std::move(product));
            }
            for (PaperSize& paper : contents.papers)
                catalogue.papers_.push_back(std::move(paper));
        }
    };
    // Own sheets come first so that they win over catalogue products of the same name further
    // down. They do not count as an installed catalogue, which takes at least one existing folder
    // from the list.
    if (!ownFolder.empty())
        readFolder(ownFolder, true);
    for (const std::string& folder : folders) {
        if (!QDir(QString::fromStdString(folder)).exists())
            continue;
        catalogue.installed_ = true;
        readFolder(folder, false);
    }

    // Papers by their id; products of the same sheet by brand and part.
    std::map<std::string, const PaperSize*> papers;
    // emplace leaves an existing entry alone, so the first paper read with an id is the one used.
    // The map points into papers_, which must not grow from here on.
    for (const PaperSize& paper : catalogue.papers_)
        papers.emplace(paper.id, &paper);
    // These entries point into products, which likewise stays as it is until the loop below is
    // over.
    ProductsByName byName;
    for (const templates::Product& product : products)
        byName.emplace(std::make_pair(product.sheet.brand, product.sheet.part), &product);

    std::set<std::string> names;
    for (templates::Product& product : products) {
        catalogue.productsRead_ += product.sheet.own ? 0 : 1;
        // Worked on as a copy: checkLabels may cut the size back, and a later product that names
        // this one as its equivalent must still find the measures as they were read.
        Sheet sheet = product.sheet;
        std::string problem = product.problem;
        if (!product.equiv.empty() && problem.empty()) {
            const SameSheet same = sameSheetAs(product, byName);
            problem = same.problem;
            if (same.product) {
                // All measures come from the equivalent product; only brand, part, file and
                // ownership stay those of the product itself, so they are put back after the copy.
                const std::string brand = sheet.brand, part = sheet.part, file = sheet.file;
                const bool own = sheet.own;
                sheet = same.product->sheet;
                sheet.brand = brand;
                sheet.part = part;
                sheet.file = file;
                sheet.own = own;
                sheet.equivalentOf = product.equiv;
            }
        }
        // Done after the equivalent is resolved, since the paper id may have come from there.
        // Measures already present are kept, and "Other" has no entry to look up, so without a
        // size of its own it is refused by checkLabels.
        if (problem.empty() && sheet.paperId != "Other" && sheet.paperWidth <= Length()) {
            const auto paper = papers.find(sheet.paperId);
            if (paper == papers.end()) {
                problem = "its paper is not one the catalogue knows";
            } else {
                sheet.paperWidth = paper->second->width;
                sheet.paperHeight = paper->second->height;
            }
        }
        // Set for refused sheets too, as the search text includes the paper's name. An id that is
        // not known stands for itself.
        if (sheet.paperId == "Other" || sheet.paperId.empty())
            sheet.paper = "Other";
        else if (const auto paper = papers.find(sheet.paperId); paper != papers.end())
            sheet.paper = paper->second->name;
        else
            sheet.paper = sheet.paperId;
        if (problem.empty())
            problem = checkLabels(sheet);
        // A name is taken only by a sheet that has passed every check, so a refused product does
        // not block a later good one of the same name.
        if (problem.empty() && !names.insert(foldedCase(sheet.name())).second)
            problem = "it is listed twice";
        if (!problem.empty()) {
            // The order matters: the reason serves as a key and the sheet gives its search text
            // before both are moved away.
            ++catalogue.skipped_[problem];
            catalogue.refusedTexts_.push_back(searchText(sheet));
            catalogue.refused_.push_back({std::move(sheet), std::move(problem)});
            continue;
        }
        catalogue.searchTexts_.push_back(searchText(sheet));
        catalogue.sheets_.push_back(std::move(sheet));
    }
    return catalogue;
}

int Catalogue::skippedCount() const
{
    int count = 0;
    for (const auto& [reason, products] : skipped_)
        count += products;
    return count;
}

std::vector<const Sheet*> Catalogue::matching(const std::string& words) const
{
    return holdingEvery(sheets_, searchTexts_, wordsOf(words));
}

std::vector<const RefusedSheet*> Catalogue::refusedMatching(const std::string& words) const
{
    return holdingEvery(refused_, refusedTexts_, wordsOf(words));
}

namespace {

// The product named "BRAND PART", or by its part alone when no other
// product has that part.
template <class Product, class SheetOf>
const Product* named(const std::vector<Product>& products, const std::string& name, SheetOf sheetOf)
{
    // A full name returns at once, even when parts have matched before it. A match by part has to
    // wait for the end of the loop, since a second product with that part makes it ambiguous and
    // gives nothing.
    const std::string wanted = joined(wordsOf(name));
    const Product* byPart = nullptr;
    int partMatches = 0;
    for (const Product& product : products) {
        if (joined(wordsOf(sheetOf(product).name())) == wanted)
            return &product;
        if (joined(wordsOf(sheetOf(product).part)) == wanted) {
            byPart = &product;
            ++partMatches;
        }
    }
    return partMatches == 1 ? byPart : nullptr;
}

} // namespace

const Sheet* Catalogue::find(const std::string& name) const
{
    return named(sheets_, name, [](const Sheet& sheet) -> const Sheet& { return sheet; });
}

const RefusedSheet* Catalogue::findRefused(const std::string& name) const
{
    return named(refused_, name, [](const RefusedSheet& refused) -> const Sheet& { return refused.sheet; });
}

std::vector<const Sheet*> Catalogue::nearest(const std::string& name, size_t count) const
{
    const std::string wanted = joined(wordsOf(name));
    std::vector<std::pair<int, const Sheet*>> scored;
    for (const Sheet& sheet : sheets_) {
        const std::string full = joined(wordsOf(sheet.name()));
        const std::string part = joined(wordsOf(sheet.part));
        // The better of the two distances counts, so a part typed without its brand is not held
        // back by the missing word.
        scored.emplace_back(std::min(rt::editDistance(wanted, full), rt::editDistance(wanted, part)), &sheet);
    }
    // partial_sort must not be given a middle beyond the end, so the count is limited to the
    // sheets there are. Sheets at equal distance come in no particular order.
    const size_t kept = std::min(count, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(kept), scored.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Sheet*> found;
    for (size_t index = 0; index < kept; ++index)
        found.push_back(scored[index].second);
    return found;
}

std::string Catalogue::statusLine() const
{
    // Stays empty when a catalogue is installed and every listed file was read. Both messages can
    // appear, parted by a space.
    std::string line;
    if (!installed_)
        line = std::string("The label catalogue is not installed; the package ") + CATALOGUE_PACKAGE +
               " brings the products of the desktop's label programs. Your own sheets are listed.";
    if (!unreadable_.empty()) {
        line += line.empty() ? "" : " ";
        line += unreadable_.size() == 1 ? "A file of the catalogue could not be read: "
                                        : "Files of the catalogue could not be read: ";
        for (size_t index = 0; index < unreadable_.size(); ++index)
            line += (index > 0 ? "; " : "") + unreadable_[index];
        line += ".";
    }
    return line;
}

std::vector<std::string> catalogueFolders()
{
    // The folders come in the order of the standard paths, the user's data folder ahead of the
    // system's, so a product in the user's copy wins over one of the same name in the system's.
    std::vector<std::string> folders;
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                           QStringLiteral("libglabels-3.0/templates"),
                                                           QStandardPaths::LocateDirectory))
        folders.push_back(folder.toStdString());
    return folders;
}

std::string ownSheetsFolder()
{
    // Only names the path and creates nothing; until the folder exists, reading it gives no
    // sheets.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("adressen/sheets"))
        .toStdString();
}

namespace {
std::shared_ptr<const Catalogue>& programCatalogue()
{
    static std::shared_ptr<const Catalogue> read;
    return read;
}
} // namespace

std::shared_ptr<const Catalogue> sharedCatalogue()
{
    // Holding the returned pointer keeps this catalogue, and the sheets found in it, alive through
    // a reread.
    if (!programCatalogue())
        programCatalogue() = std::make_shared<const Catalogue>(Catalogue::read(catalogueFolders(), ownSheetsFolder()));
    return programCatalogue();
}

const Catalogue& catalogue()
{
    // The reference holds no share of its own, so it and the sheets found through it last only
    // until rereadCatalogue, unless someone keeps the shared pointer.
    return *sharedCatalogue();
}

void rereadCatalogue()
{
    // Only lets go of the old catalogue; the files are read again at the next call that needs it.
    programCatalogue().reset();
}

} // namespace rt
