/*
 * Writes small template catalogues into the fixture's temporary folder, so that a test reads only
 * files it laid out itself. templates() composes a paper file and a template file and hands both
 * to write(), which resolves the name through folder() and makes the directories first.
 */
#include "tests/catalogue/catalogue_fixture.h"

#include <fstream>

namespace catalogue_testing {

std::filesystem::path CatalogueFolder::folder(const std::string& name) const
{
    return std::filesystem::path(temporary.path().toStdString()) / name;
}

void CatalogueFolder::write(const std::string& name, const std::string& text) const
{
    const std::filesystem::path path = folder(name);
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the line ends as given; the unnamed stream closes when the statement ends.
    std::ofstream(path, std::ios::binary) << text;
}

void CatalogueFolder::templates(const std::string& folderName, const std::string& file,
                                const std::string& elements) const
{
    write(folderName + "/paper-sizes.xml",
          "<?xml version=\"1.0\"?>\n<Glabels-paper-sizes>\n"
          "  <Paper-size id=\"A4\" _name=\"A4\" width=\"210mm\" height=\"297mm\"/>\n"
          "  <Paper-size id=\"US-Letter\" _name=\"US Letter\" width=\"8.5in\" height=\"11in\"/>\n"
          "</Glabels-paper-sizes>\n");
    write(folderName + "/" + file, "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + elements + "</Glabels-templates>\n");
}

} // namespace catalogue_testing
