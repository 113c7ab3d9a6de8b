#pragma once
// Catalogue folders of a test's own: template files written as the
// catalogue writes them, in a temporary folder.

#include "runtime/catalogue/catalogue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace catalogue_testing {

class CatalogueFolder : public ::testing::Test {
protected:
    std::filesystem::path folder(const std::string& name) const;
    // A file in a folder of the test's, made with its folder.
    void write(const std::string& name, const std::string& text) const;
    // A template file of these <Template> elements, with A4 and US Letter
    // paper in a paper file beside it.
    void templates(const std::string& folderName, const std::string& file, const std::string& elements) const;

    QTemporaryDir temporary;
};

} // namespace catalogue_testing
