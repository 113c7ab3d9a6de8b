#pragma once
// Paints laid-out pages with QPainter, positions from the paper's edge.

#include "runtime/report/page.h"

#include <QFont>
#include <QFontMetricsF>

#include <unordered_map>

class QPainter;

namespace rt {

class PagePainter {
public:
    // The painter's device counts from the paper's edge.
    PagePainter(QPainter& painter, const FontSpec& font);
    void paint(const Page& page);

    // The thickness of a box's frame line.
    static constexpr Length FRAME_LINE = Length::millimetres(1) / 4;

private:
    double device(Length length) const { return length.onDevice(dpi_); }
    void text(const PageItem& item);
    // At least as wide as the text: the characters' own advances, without
    // kerning, plus a margin for it.
    double roughWidth(const QString& text);
    void box(const PageItem& item);

    QPainter& painter_;
    int dpi_;
    QFont font_;
    QFontMetricsF metrics_;
    std::unordered_map<char16_t, double> advances_;
};

// The report font as Qt resolves it for a device.
QFont reportFont(const FontSpec& font);

} // namespace rt
