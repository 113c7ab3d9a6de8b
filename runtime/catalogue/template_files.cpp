/*
 * Reads one template file in a single forward pass and gathers its products and paper sizes.
 * readFile walks the elements and hands each template to readTemplate, which moves the same reader
 * on to the template's end, while ProductReader turns attributes into the sheet's measures.
 * Trouble within one product is noted on that product and the reading goes on; a file that cannot
 * be opened or is not well-formed yields only an error. Lengths in all notations pass through
 * catalogueLength.
 */
#include "runtime/catalogue/template_files.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt::templates {

namespace {

// Counts of the length type in one unit of each notation.
struct Unit {
    const char* name;
    double counts;
};
// The entry with the empty name makes a bare number points: "72" is one inch, as are "72pt" and
// "6pc".
constexpr Unit UNITS[] = {
    {"pt", Length::PER_INCH / 72.0}, {"mm", Length::PER_MILLIMETRE}, {"cm", Length::PER_MILLIMETRE * 10.0},
    {"in", Length::PER_INCH},        {"pc", Length::PER_INCH / 6.0}, {"", Length::PER_INCH / 72.0},
};

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask hasAttribute.
std::string attribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toString().toStdString();
}

// Reads the attributes of one template's first label into its sheet.
class ProductReader {
public:
    // Holds a reference, so the product must outlive the reader and must not be moved while it is
    // in use.
    explicit ProductReader(Product& product) : product_(product) {}

    // Gives zero whenever there is no usable measure, so the reading can go on. An optional
    // measure may be missing, but one that is present and unreadable still fails the product.
    Length length(const QXmlStreamReader& reader, const char* name, bool required = true)
    {
        if (!reader.attributes().hasAttribute(QLatin1String(name))) {
            if (required)
                fail(std::string("a measure is missing (") + name + ")");
            return {};
        }
        const std::string text = attribute(reader, name);
        const std::optional<Length> value = catalogueLength(text);
        if (!value) {
            fail("a measure cannot be read (" + written(name, text) + ")");
            return {};
        }
        // The limit holds in both directions, so a negative measure within it passes here; callers
        // that need a positive one check for themselves.
        if (*value > LONGEST || *value < Length() - LONGEST) {
            fail("a measure is beyond a metre (" + written(name, text) + ")");
            return {};
        }
        return *value;
    }

    // Whole numbers only: "3.5", an empty text or a missing attribute fails the product and counts
    // as 0.
    int count(const QXmlStreamReader& reader, const char* name)
    {
        bool ok = false;
        const int value = reader.attributes().value(QLatin1String(name)).toInt(&ok);
        if (!ok)
            fail("a count cannot be read (" + written(name, attribute(reader, name)) + ")");
        return ok ? value : 0;
    }

    void label(const QXmlStreamReader& reader)
    {
        Sheet& sheet = product_.sheet;
        const QStringView kind = reader.name();
        if (kind == QLatin1String("Label-rectangle")) {
            sheet.shape = LabelShape::Rectangle;
            sheet.width = length(reader, "width");
            sheet.height = length(reader, "height");
            sheet.corner = length(reader, "round", false);
        } else if (kind == QLatin1String("Label-round")) {
            sheet.shape = LabelShape::Round;
            // The sheet keeps the bounding box: a radius of 10 mm gives a label 20 mm wide and
            // high.
            sheet.width = sheet.height = length(reader, "radius") * 2;
        } else if (kind == QLatin1String("Label-ellipse")) {
            sheet.shape = LabelShape::Ellipse;
            sheet.width = length(reader, "width");
            sheet.height = length(reader, "height");
        } else if (kind == QLatin1String("Label-cd")) {
            sheet.shape = LabelShape::Cd;
            const Length diameter = length(reader, "radius") * 2;
            // Width and height, where given, replace the diameter, for a disc cut straight at its
            // sides. The radius is required all the same.
            sheet.width = reader.attributes().hasAttribute(QLatin1String("width")) ? length(reader, "width") : diameter;
            sheet.height =
                reader.attributes().hasAttribute(QLatin1String("height")) ? length(reader, "height") : diameter;
            sheet.hole = length(reader, "hole", false);
            // The lines go on the ring around the hole.
            if (sheet.hole < Length() || sheet.hole * 2 >= std::min(sheet.width, sheet.height))
                fail("its hole is not inside the label (" + written("hole", attribute(reader, "hole")) + ")");
        } else {
            fail("its labels have a shape this program does not know");
        }
    }

    // Adds one grid to the sheet, or none when its counts are unusable or the sheet would hold too
    // many labels.
    void layout(const QXmlStreamReader& reader)
    {
        SheetGrid grid;
        grid.across = count(reader, "nx");
        grid.down = count(reader, "ny");
        grid.x0 = length(reader, "x0");
        grid.y0 = length(reader, "y0");
        // The counts have to be read first: a single column or row needs no step to a next one, so
        // only then may dx or dy be missing.
        grid.dx = length(reader, "dx", grid.across > 1);
        grid.dy = length(reader, "dy", grid.down > 1);
        if (grid.across < 1 || grid.down < 1) {
            fail("a layout has no labels");
            return;
        }
        // Widened before multiplying, since 100000 × 100000 does not fit an int. The sum runs over
        // all layouts of the first label, so many small grids meet the same limit as one large
        // one.
        labels_ += std::int64_t{grid.across} * grid.down;
        if (labels_ > MOST_LABELS) {
            fail("it holds more than " + std::to_string(MOST_LABELS) + " labels");
            return;
        }
        product_.sheet.grids.push_back(grid);
    }

    // The first reason stays. Later failures often follow from it, as when an unreadable width
    // leaves a label without size.
    void fail(const std::string& why)
    {
        if (product_.problem.empty())
            product_.problem = why;
    }

private:
    static std::string written(const char* name, const std::string& text) { return std::string(name) + "=\"" + text + "\""; }

    Product& product_;
    std::int64_t labels_ = 0; // on the sheet, in the layouts read so far
};

// Expects the reader on the template's start tag and leaves it on the matching end tag, unless the
// XML breaks off before.
void readTemplate(QXmlStreamReader& reader, std::vector<Product>& products, const std::string& path)
{
    Product product;
    Sheet& sheet = product.sheet;
    ProductReader attributes(product);
    sheet.brand = attribute(reader, "brand");
    sheet.part = attribute(reader, "part");
    sheet.description = attribute(reader, "_description");
    if (sheet.description.empty())
        sheet.description = attribute(reader, "description");
    sheet.paperId = attribute(reader, "size");
    sheet.file = path;
    product.equiv = attribute(reader, "equiv");
    // Paper called "Other" must bring its own measures. For any other paper they are read only if
    // the template has a width and names no equivalent; otherwise they stay zero here.
    if (sheet.paperId == "Other" || (product.equiv.empty() && reader.attributes().hasAttribute(QLatin1String("width")))) {
        sheet.paperWidth = attributes.length(reader, "width");
        sheet.paperHeight = attributes.length(reader, "height");
    }
    if (sheet.brand.empty() || sheet.part.empty())
        attributes.fail("it has no brand or part number");

    int labels = 0; // kinds of label seen so far
    // Every start tag adds one and every end tag takes one away, unknown elements included. A
    // label directly inside the template is at 2 and its layout at 3; the template's own end tag
    // brings 0 and ends the loop.
    int depth = 1;  // inside the template
    bool inFirstLabel = false;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            // Back at 1 a label has just closed, so margins and layouts of later labels are not
            // taken for the first one's.
            if (depth == 1)
                inFirstLabel = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (depth == 2 && name.startsWith(QLatin1String("Label-"))) {
            ++labels;
            // Later labels are only counted, for the sheet's kinds.
            inFirstLabel = labels == 1;
            if (inFirstLabel)
                attributes.label(reader);
        } else if (inFirstLabel && depth == 3 && name == QLatin1String("Markup-margin")) {
            sheet.margin = attributes.length(reader, "size", false);
        } else if (inFirstLabel && depth == 3 && name == QLatin1String("Layout")) {
            attributes.layout(reader);
        }
    }
    // The template is incomplete, so it is not added; readFile reports the error.
    if (reader.hasError())
        return;
    sheet.kinds = std::max(labels, 1);
    // A product that names an equivalent may come without labels, as it takes the other's
    // measures.
    if (product.equiv.empty()) {
        if (labels == 0)
            attributes.fail("it has no labels");
        else if (sheet.grids.empty())
            attributes.fail("a layout has no labels");
        else if (sheet.width <= Length() || sheet.height <= Length())
            attributes.fail("its labels have no size");
    }
    // Products with a problem are added too, so that they can be named with their reason.
    products.push_back(std::move(product));
}

// An entry without an id or a positive size is passed over silently.
void readPaper(const QXmlStreamReader& reader, std::vector<PaperSize>& papers)
{
    PaperSize paper;
    paper.id = attribute(reader, "id");
    paper.name = attribute(reader, "_name");
    if (paper.name.empty())
        paper.name = attribute(reader, "name");
    // A missing measure is an empty text, which catalogueLength reads as zero; the test for a
    // positive size below catches it.
    const auto width = catalogueLength(attribute(reader, "width"));
    const auto height = catalogueLength(attribute(reader, "height"));
    if (paper.id.empty() || !width || !height || *width <= Length() || *height <= Length())
        return;
    paper.width = *width;
    paper.height = *height;
    papers.push_back(paper);
}

// Opens the file to read when it is a regular file; otherwise, or when it
// cannot be opened, says why. A pipe is opened without waiting for its
// writer, so that nothing named like a template file can hold the reading.
std::string openRegularFile(const std::string& path, QFile& file)
{
#ifdef Q_OS_UNIX
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::strerror(errno);
    struct stat status {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return "not a regular file";
    }
    // Once this succeeds the QFile closes the descriptor; if it fails, that is still to be done
    // here.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return file.errorString().toStdString();
    }
#else
    file.setFileName(QString::fromStdString(path));
    if (!QFileInfo(file).isFile())
        return "not a regular file";
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString().toStdString();
#endif
    return {};
}

} // namespace

// Splits off the trailing letters as the unit: "63.5mm" becomes 63.5 and "mm". Units must match in
// lowercase, and an unknown one gives no value.
std::optional<Length> catalogueLength(const std::string& text)
{
    const QString trimmed = QString::fromStdString(text).trimmed();
    qsizetype split = trimmed.size();
    while (split > 0 && trimmed[split - 1].isLetter())
        --split;
    const QString unit = trimmed.mid(split);
    // No number is none of the unit, as the catalogue's own program reads it.
    bool ok = split == 0;
    const double number = ok ? 0.0 : trimmed.left(split).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    for (const Unit& known : UNITS)
        if (unit == QLatin1String(known.name)) {
            const double counts = number * known.counts;
            // Tested before rounding, as llround has no defined result for a number its type
            // cannot hold.
            if (std::fabs(counts) > 1e15)
                return std::nullopt;
            return Length::millimetres(std::llround(counts)) / Length::PER_MILLIMETRE;
        }
    return std::nullopt;
}

// Templates and paper sizes are recognised at any depth, whatever elements enclose them.
FileContents readFile(const std::string& path)
{
    FileContents contents;
    QFile file;
    if (const std::string refused = openRegularFile(path, file); !refused.empty()) {
        contents.error = refused;
        return contents;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == QLatin1String("Template"))
            readTemplate(reader, contents.products, path);
        else if (name == QLatin1String("Paper-size"))
            readPaper(reader, contents.papers);
    }
    if (reader.hasError()) {
        // The error may come after many complete products; these are dropped too, so a broken file
        // never counts in part.
        contents.products.clear();
        contents.papers.clear();
        contents.error = "line " + std::to_string(reader.lineNumber()) + ": " + reader.errorString().toStdString();
    }
    return contents;
}

} // namespace rt::templates
