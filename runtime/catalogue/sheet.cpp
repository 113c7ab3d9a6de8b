#include "runtime/catalogue/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rt {

Length millimetresOf(double millimetres)
{
    // millimetres(n) / PER_MILLIMETRE is n counts of the length type.
    return Length::millimetres(std::llround(millimetres * Length::PER_MILLIMETRE)) / Length::PER_MILLIMETRE;
}

int Sheet::labelsPerSheet() const
{
    int count = 0;
    for (const SheetGrid& grid : grids)
        count += grid.across * grid.down;
    return count;
}

std::vector<LengthRect> Sheet::labels() const
{
    std::vector<LengthRect> placed;
    placed.reserve(static_cast<size_t>(labelsPerSheet()));
    for (const SheetGrid& grid : grids)
        for (int row = 0; row < grid.down; ++row)
            for (int column = 0; column < grid.across; ++column)
                placed.push_back({grid.x0 + grid.dx * column, grid.y0 + grid.dy * row, width, height});
    // Staggered grids interleave: the sheet is read row by row all the same.
    std::stable_sort(placed.begin(), placed.end(), [](const LengthRect& a, const LengthRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return placed;
}

LengthRect Sheet::textArea() const
{
    const LengthRect inMargin = textAreaWithin(margin);
    // A margin that leaves no room is not one the lines can keep.
    if (inMargin.width > Length() && inMargin.height > Length())
        return inMargin;
    return textAreaWithin(Length());
}

LengthRect Sheet::textAreaWithin(Length kept) const
{
    const double m = kept.inMillimetres();
    const double w = std::max(width.inMillimetres() - 2 * m, 0.0);
    const double h = std::max(height.inMillimetres() - 2 * m, 0.0);
    double x = m, y = m, areaWidth = w, areaHeight = h;
    switch (shape) {
    case LabelShape::Rectangle:
        break;
    case LabelShape::Round:
    case LabelShape::Ellipse:
        // The largest rectangle inside the ellipse, centred.
        areaWidth = w / std::sqrt(2.0);
        areaHeight = h / std::sqrt(2.0);
        x = (width.inMillimetres() - areaWidth) / 2;
        y = (height.inMillimetres() - areaHeight) / 2;
        break;
    case LabelShape::Cd: {
        // Above the hole: lines across it would be lost. The block takes
        // the inner part of the ring, where it is widest.
        const double outer = height.inMillimetres() / 2 - m;
        const double outerRadius = std::max(width.inMillimetres(), height.inMillimetres()) / 2 - m;
        const double inner = hole.inMillimetres() + m;
        const double ring = std::max(outer - inner, 0.0);
        areaHeight = ring * 0.55;
        const double top = inner + areaHeight;
        areaWidth = 2 * std::sqrt(std::max(outerRadius * outerRadius - top * top, 0.0));
        areaWidth = std::min(areaWidth, w);
        x = (width.inMillimetres() - areaWidth) / 2;
        y = height.inMillimetres() / 2 - top;
        break;
    }
    }
    return {millimetresOf(x), millimetresOf(y), millimetresOf(areaWidth), millimetresOf(areaHeight)};
}

std::string millimetreText(Length length)
{
    const long tenths = std::lround(length.inMillimetres() * 10);
    char text[32];
    if (tenths % 10 == 0)
        std::snprintf(text, sizeof text, "%ld", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%ld.%ld", tenths / 10, std::labs(tenths % 10));
    return text;
}

std::string sizeText(Length width, Length height)
{
    return millimetreText(width) + " × " + millimetreText(height) + " mm";
}

} // namespace rt
