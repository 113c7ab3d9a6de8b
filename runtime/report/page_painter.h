#pragma once
// Paints laid-out pages with QPainter, positions from the paper's edge.

#include "runtime/report/page.h"

#include <QFont>
#include <QFontMetricsF>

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
    void box(const PageItem& item);

    QPainter& painter_;
    int dpi_;
    QFont font_;
    QFontMetricsF metrics_;
};

// The report font as Qt resolves it for a device.
QFont reportFont(const FontSpec& font);

} // namespace rt
