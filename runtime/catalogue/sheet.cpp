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

namespace {

// How far a point inside an ellipse of half-axes a and b about the origin
// lies from its edge: the nearest of its points in the point's quarter.
double distanceToEdge(double a, double b, double x, double y)
{
    constexpr int STEPS = 2048;
    double nearest = std::hypot(a - x, y);
    for (int step = 1; step <= STEPS; ++step) {
        const double angle = std::acos(-1.0) / 2 * step / STEPS;
        nearest = std::min(nearest, std::hypot(a * std::cos(angle) - x, b * std::sin(angle) - y));
    }
    return nearest;
}

// The scale of the corner (a/√2, b/√2) that brings it `kept` inside the
// edge. Inside an ellipse, a point lies the nearer the edge the farther it
// is from the centre along its ray, so halving the interval finds it.
double cornerScale(double a, double b, double kept)
{
    if (kept <= 0)
        return 1;
    double inside = 0, outside = 1;
    for (int step = 0; step < 30; ++step) {
        const double scale = (inside + outside) / 2;
        if (distanceToEdge(a, b, scale * a / std::sqrt(2.0), scale * b / std::sqrt(2.0)) >= kept)
            inside = scale;
        else
            outside = scale;
    }
    return inside;
}

} // namespace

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
    // A margin that leaves no room is not one the lines can keep: then the
    // template's own, then none.
    for (const Length kept : {std::max(margin, LEAST_INSET), margin}) {
        const LengthRect inside = textAreaWithin(kept);
        if (inside.width > Length() && inside.height > Length())
            return inside;
    }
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
    case LabelShape::Ellipse: {
        // The largest rectangle inside the ellipse, centred, drawn in until
        // its corners lie `kept` inside the edge.
        const double a = width.inMillimetres() / 2, b = height.inMillimetres() / 2;
        const double scale = cornerScale(a, b, m);
        areaWidth = 2 * scale * a / std::sqrt(2.0);
        areaHeight = 2 * scale * b / std::sqrt(2.0);
        x = a - areaWidth / 2;
        y = b - areaHeight / 2;
        break;
    }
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
