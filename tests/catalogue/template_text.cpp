/*
 * Finds a product's template in the catalogue folders by searching the files' text, and reads
 * attributes, lengths and the paper size from the tags it cuts out. installedTemplate comes first;
 * the tags it stores are what attributeOf takes, and the values from there go to millimetresOf.
 * paperOf also uses the stored file path, because named paper sizes are looked up in the folder
 * the template came from.
 */
#include "tests/catalogue/template_text.h"

#include "runtime/catalogue/catalogue.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace catalogue_testing {

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tag that begins at `at`, up to its closing bracket.
std::string tagAt(const std::string& text, size_t at)
{
    return text.substr(at, text.find('>', at) + 1 - at);
}

} // namespace

std::optional<TemplateText> installedTemplate(const std::string& brand, const std::string& part)
{
    // Brand and part must be the tag's first attributes, in this order. The closing quote after
    // the part keeps "516" from finding "5160".
    const std::string start = "<Template brand=\"" + brand + "\" part=\"" + part + "\"";
    for (const std::string& folder : rt::catalogueFolders()) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string text = fileText(entry.path());
            const size_t at = text.find(start);
            if (at == std::string::npos)
                continue;
            // Cutting the element off at its end tag keeps the searches below from running into
            // the next product's labels.
            const std::string element = text.substr(at, text.find("</Template>", at) - at);
            TemplateText found;
            found.file = entry.path().string();
            found.head = tagAt(element, 0);
            const size_t labelAt = element.find("<Label-");
            if (labelAt == std::string::npos)
                return found;
            found.label = tagAt(element, labelAt);
            const size_t labelEnd = element.find("</Label-", labelAt);
            const std::string label = element.substr(labelAt, labelEnd - labelAt);
            if (const size_t marginAt = label.find("<Markup-margin"); marginAt != std::string::npos)
                found.margin = tagAt(label, marginAt);
            // Searching on from one character past the last hit moves to the next layout; without
            // the 1 the same one would be found forever.
            for (size_t layoutAt = label.find("<Layout"); layoutAt != std::string::npos;
                 layoutAt = label.find("<Layout", layoutAt + 1))
                found.layouts.push_back(tagAt(label, layoutAt));
            return found;
        }
    }
    return std::nullopt;
}

std::optional<std::string> attributeOf(const std::string& tag, const std::string& name)
{
    std::smatch match;
    // The whitespace before the name keeps a longer name that ends in it from matching. The name
    // goes into the pattern unescaped, so it must hold no special characters.
    if (!std::regex_search(tag, match, std::regex("\\s" + name + "=\"([^\"]*)\"")))
        return std::nullopt;
    return match[1].str();
}

double millimetresOf(const std::string& text)
{
    // An inch is 25.4 mm, 72 points or 6 picas. A bare number is in points: "166.5" gives 166.5 ×
    // 25.4 / 72 = 58.74 mm.
    const std::map<std::string, double> units = {
        {"mm", 1}, {"cm", 10}, {"in", 25.4}, {"pt", 25.4 / 72}, {"pc", 25.4 / 6}, {"", 25.4 / 72}};
    std::smatch match;
    // The whole text must match, so anything after the unit is an error, as is a unit that the
    // table lacks.
    if (!std::regex_match(text, match, std::regex(R"(\s*([-0-9.e]*)([a-z]*)\s*)")) || !units.count(match[2]))
        throw std::invalid_argument("not a length: " + text);
    return (match[1].length() == 0 ? 0.0 : std::stod(match[1])) * units.at(match[2]);
}

std::pair<double, double> paperOf(const TemplateText& product)
{
    const std::string size = attributeOf(product.head, "size").value_or("");
    if (size == "Other")
        return {millimetresOf(*attributeOf(product.head, "width")), millimetresOf(*attributeOf(product.head, "height"))};
    const std::filesystem::path folder = std::filesystem::path(product.file).parent_path();
    const std::string papers = fileText(folder / "paper-sizes.xml");
    const size_t at = papers.find("id=\"" + size + "\"");
    if (at == std::string::npos)
        throw std::invalid_argument("no paper " + size);
    // The cut begins at the id, so width and height are found only if they are written after it.
    const std::string paper = papers.substr(at, papers.find('>', at) - at);
    return {millimetresOf(*attributeOf(" " + paper, "width")), millimetresOf(*attributeOf(" " + paper, "height"))};
}

} // namespace catalogue_testing
