#pragma once
// A product's template as the installed catalogue's file writes it, found
// and read here with plain text searches, apart from the program's own
// reading, so that tests hold what the program makes of a product against
// what its file says.

#include <optional>
#include <string>
#include <vector>

namespace catalogue_testing {

struct TemplateText {
    std::string file;
    std::string head;                 // the <Template ...> tag
    std::string label;                // the first <Label-...> tag
    std::string margin;               // its <Markup-margin .../> tag, or empty
    std::vector<std::string> layouts; // its <Layout .../> tags
};

// The template of BRAND PART in the installed catalogue's files.
std::optional<TemplateText> installedTemplate(const std::string& brand, const std::string& part);

// The value of an attribute of a tag; nothing when the tag has none.
std::optional<std::string> attributeOf(const std::string& tag, const std::string& name);

// A length as the catalogue writes it, in millimetres: "12.5mm", "1in",
// "166.5" (points); no number is 0 of its unit.
double millimetresOf(const std::string& text);

// The paper's width and height of a template, in millimetres, from its own
// attributes or the catalogue's paper sizes.
std::pair<double, double> paperOf(const TemplateText& product);

} // namespace catalogue_testing
