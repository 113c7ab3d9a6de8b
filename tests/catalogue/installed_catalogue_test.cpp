// Every product of the catalogue installed on this machine, as the desktop's
// label programs read it: each one that prints has labels inside its paper
// that do not lie on each other; what was read and skipped, and why.

#include "runtime/catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace {

using rt::Length;

// Boxes that share no area; round labels (and CDs, cut straight or not)
// whose circles share none.
bool apart(const rt::Sheet& sheet, const rt::LengthRect& a, const rt::LengthRect& b)
{
    const bool boxesApart = b.x >= a.x + a.width || a.x >= b.x + b.width || b.y >= a.y + a.height ||
                            a.y >= b.y + b.height;
    if (boxesApart || (sheet.shape != rt::LabelShape::Round && sheet.shape != rt::LabelShape::Cd))
        return boxesApart;
    const double diameter = std::max(sheet.width, sheet.height).inMillimetres();
    const double dx = (a.x - b.x).inMillimetres() + (a.width - b.width).inMillimetres() / 2;
    const double dy = (a.y - b.y).inMillimetres() + (a.height - b.height).inMillimetres() / 2;
    // Within the rounding of the catalogue's measures.
    return std::hypot(dx, dy) >= diameter - 1.0;
}

TEST(InstalledCatalogue, EveryProductThatPrintsHasItsLabelsOnThePaperApart)
{
    const std::vector<std::string> folders = rt::catalogueFolders();
    ASSERT_FALSE(folders.empty()) << "the package " << rt::CATALOGUE_PACKAGE << " is not installed";
    const rt::Catalogue catalogue = rt::Catalogue::read(folders, {});
    ASSERT_TRUE(catalogue.installed());
    EXPECT_TRUE(catalogue.unreadableFiles().empty()) << catalogue.statusLine();
    EXPECT_GT(catalogue.sheets().size(), 1000u);
    EXPECT_EQ(static_cast<int>(catalogue.sheets().size()) + catalogue.skippedCount(), catalogue.productsRead());

    for (const rt::Sheet& sheet : catalogue.sheets()) {
        SCOPED_TRACE(sheet.name() + " in " + sheet.file);
        const std::vector<rt::LengthRect> labels = sheet.labels();
        ASSERT_EQ(static_cast<int>(labels.size()), sheet.labelsPerSheet());
        ASSERT_GT(labels.size(), 0u);
        for (const rt::LengthRect& label : labels) {
            EXPECT_GT(label.width, Length());
            EXPECT_GT(label.height, Length());
            EXPECT_GE(label.x, Length());
            EXPECT_GE(label.y, Length());
            EXPECT_LE(label.x + label.width, sheet.paperWidth);
            EXPECT_LE(label.y + label.height, sheet.paperHeight);
        }
        for (size_t a = 0; a < labels.size(); ++a)
            for (size_t b = a + 1; b < labels.size(); ++b)
                ASSERT_TRUE(apart(sheet, labels[a], labels[b])) << "labels " << a + 1 << " and " << b + 1 << " overlap";
        const rt::LengthRect area = sheet.textArea();
        EXPECT_GT(area.width, Length());
        EXPECT_GT(area.height, Length());
        EXPECT_LE(area.x + area.width, sheet.width);
        EXPECT_LE(area.y + area.height, sheet.height);
    }

    std::cout << "Products read: " << catalogue.productsRead() << ", printable: " << catalogue.sheets().size()
              << ", skipped: " << catalogue.skippedCount() << "\n";
    for (const auto& [reason, count] : catalogue.skipped())
        std::cout << "  " << count << " skipped: " << reason << "\n";
}

} // namespace
