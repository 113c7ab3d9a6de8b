#pragma once
// Paints laid-out pages with QPainter, positions from the paper's edge.

#include "runtime/report/page.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <map>
#include <unordered_map>

class QPaintDevice;
class QPainter;
class QRectF;

namespace rt {

class PagePainter {
public:
    // The painter's device counts from the paper's edge.
    PagePainter(QPainter& painter, const FontSpec& font);
    void paint(const Page& page);
    // On the screen, lines set smaller or cut to fit stand on a colour of
    // their own; on paper they never do.
    void markFittedLines() { marking_ = true; }

    // The thickness of a box's frame line.
    static constexpr Length FRAME_LINE = Length::millimetres(1) / 4;
    // What a preview marks lines with.
    static inline const QColor SET_SMALLER_MARK{255, 236, 150};
    static inline const QColor CUT_MARK{255, 180, 170};

private:
    // The font at one size, with what is measured in it once: its ascent,
    // its average width and the advances of the characters met so far.
    // Qt looks the font's tables up again at every question.
    struct Face {
        Face(const QFont& font, QPaintDevice* device);
        QFont font;
        QFontMetricsF metrics;
        double ascent;
        double averageWidth;
        std::array<double, 128> ascii; // -1 until measured
        std::unordered_map<char16_t, double> others;
    };
    double device(Length length) const { return length.onDevice(dpi_); }
    Face& face(int percent);
    void text(const PageItem& item);
    // A text item's line in its area: across it, or up it when turned.
    void line(const PageItem& item, const QRectF& area);
    void mark(const PageItem& item);
    // At least as wide as the text: the characters' own advances, without
    // kerning, plus a margin for it.
    static double roughWidth(Face& face, const QString& text);
    void box(const PageItem& item);

    QPainter& painter_;
    int dpi_;
    FontSpec font_;
    Face full_;
    std::map<int, Face> smaller_;
    bool marking_ = false;
};

// The report font as Qt resolves it for a device, at a hundredth of its
// size for each percent.
QFont reportFont(const FontSpec& font, int percent = 100);

} // namespace rt
