/*
 * Turns laid-out pages into QPainter calls, with lengths converted to device units by the
 * painter's vertical resolution. One object serves a whole run: the constructor puts the report
 * font and colour on the painter, and paint() then walks a page's items in their order, so later
 * items lie over earlier ones. Text goes through text() and line(), which take fonts and
 * measurements from a Face kept for each percentage. Each step that changes the painter puts it
 * back, because the next line relies on the full-size font and the text pen being set.
 */
#include "runtime/report/page_painter.h"

#include "runtime/report/envelope_feed.h"

#include <QPaintDevice>
#include <QPainter>

namespace rt {

// An empty name falls back to Times New Roman and a size of zero or less to 10 points. The
// percentage may give fractions: 10 points at 85 percent are 8.5, which is why that branch uses
// the floating-point setter.
QFont reportFont(const FontSpec& wanted, int percent)
{
    QFont font(QString::fromStdString(wanted.name.empty() ? std::string("Times New Roman") : wanted.name));
    const int size = wanted.size > 0 ? wanted.size : 10;
    if (percent == 100)
        font.setPointSize(size);
    else
        font.setPointSizeF(size * percent / 100.0);
    if (wanted.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(wanted.weight));
    return font;
}

namespace {
// Bound to the device, so that point sizes resolve at its resolution and the measured widths match
// what is drawn.
QFont fontOn(const FontSpec& font, int percent, QPaintDevice* device)
{
    return QFont(reportFont(font, percent), device);
}
} // namespace

PagePainter::Face::Face(const QFont& shown, QPaintDevice* device)
    : font(shown), metrics(shown, device), ascent(metrics.ascent()), averageWidth(metrics.averageCharWidth())
{
    // Zero is a valid advance, so a negative number stands for a character not yet measured.
    ascii.fill(-1);
}

// The painter must already be active, since its device is asked for the resolution and the font
// metrics.
PagePainter::PagePainter(QPainter& painter, const FontSpec& font)
    : painter_(painter), dpi_(painter.device()->logicalDpiY()), font_(font),
      full_(fontOn(font, 100, painter.device()), painter.device())
{
    painter_.setFont(full_.font);
    painter_.setPen(font.color ? QColor(font.color->red, font.color->green, font.color->blue) : QColor(Qt::black));
}

void PagePainter::paint(const Page& page)
{
    if (page.turn != 0) {
        // The turn is combined with the transform already on the painter; without the restore
        // below it would carry over to the next page.
        painter_.save();
        painter_.setTransform(turnedOnPaper(page.turn, QSizeF(device(page.width), device(page.height))), true);
    }
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Box)
            box(item);
        else
            text(item);
    }
    if (page.turn != 0)
        painter_.restore();
}

// Makes the face for a percentage at its first use. The reference stays good when more are added,
// as std::map does not move its entries.
PagePainter::Face& PagePainter::face(int percent)
{
    if (percent == 100)
        return full_;
    auto found = smaller_.find(percent);
    if (found == smaller_.end()) {
        QPaintDevice* device = painter_.device();
        found = smaller_.try_emplace(percent, fontOn(font_, percent, device), device).first;
    }
    return found->second;
}

void PagePainter::text(const PageItem& item)
{
    // Painted before the text, which would otherwise be covered, and before any rotation, as
    // mark() works with the item's unturned rectangle.
    if (marking_ && (item.cut || item.percent != 100))
        mark(item);
    if (!item.turned) {
        line(item, QRectF(device(item.at.x), device(item.at.y), device(item.at.width), device(item.at.height)));
        return;
    }
    // Up the rectangle from its bottom left corner, the line's top at its left.
    painter_.save();
    // After the move and the quarter turn, x runs up the page and y to the right, so width and
    // height change places: a rectangle 10 wide and 50 high becomes a line area 50 long and 10
    // high.
    painter_.translate(device(item.at.x), device(item.at.y + item.at.height));
    painter_.rotate(-90);
    line(item, QRectF(0, 0, device(item.at.height), device(item.at.width)));
    painter_.restore();
}

void PagePainter::line(const PageItem& item, const QRectF& area)
{
    Face& shown = face(item.percent);
    const QString text = QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));
    const double left = area.left();
    const double width = area.width();
    // The line's top is the top of the font's ascent; a line set smaller
    // stands on the same baseline as one of the full size.
    const double baseline = area.top() + full_.ascent;
    double x = left;
    bool wider = false;
    // Measuring costs as much as drawing: a left-aligned line that surely
    // fits is drawn unmeasured.
    if (item.alignment != Alignment::Left || roughWidth(shown, text) > width) {
        // With a width of 100 and an advance of 60, a centred line starts 20 in and a
        // right-aligned one 40. With an advance of 120 the centred line starts 10 before the left
        // edge and loses both ends to the clip.
        const double advance = shown.metrics.horizontalAdvance(text);
        if (item.alignment == Alignment::Centre)
            x += (width - advance) / 2;
        else if (item.alignment == Alignment::Right)
            x += width - advance;
        wider = advance > width;
    }
    if (&shown != &full_)
        painter_.setFont(shown.font);
    if (wider) {
        // Wider than its control: cut at the control's edges.
        painter_.save();
        painter_.setClipRect(area);
        painter_.drawText(QPointF(x, baseline), text);
        painter_.restore();
    } else {
        painter_.drawText(QPointF(x, baseline), text);
    }
    if (&shown != &full_)
        painter_.setFont(full_.font);
}

// A line both cut and set smaller gets the colour for cut.
void PagePainter::mark(const PageItem& item)
{
    const QRectF area(device(item.at.x), device(item.at.y), device(item.at.width), device(item.at.height));
    painter_.fillRect(area, item.cut ? CUT_MARK : SET_SMALLER_MARK);
}

// Starts from one average width as the margin, then adds each character's advance, measured once
// and remembered in the face: an average of 6 with advances of 5 and 7 gives 18.
double PagePainter::roughWidth(Face& face, const QString& text)
{
    double sum = face.averageWidth;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        double* known = code < face.ascii.size() ? &face.ascii[code] : &face.others.try_emplace(code, -1.0).first->second;
        if (*known < 0)
            *known = face.metrics.horizontalAdvance(character);
        sum += *known;
    }
    return sum;
}

void PagePainter::box(const PageItem& item)
{
    painter_.save();
    QRectF area(device(item.at.x), device(item.at.y), device(item.at.width), device(item.at.height));
    if (item.frameLine) {
        // The line lies inside the box, so that a framed label ends at its edge.
        const double thickness = device(FRAME_LINE);
        painter_.setPen(QPen(QColor(item.frameLine->red, item.frameLine->green, item.frameLine->blue), thickness));
        area.adjust(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
    } else {
        painter_.setPen(Qt::NoPen);
    }
    painter_.setBrush(item.fill ? QBrush(QColor(item.fill->red, item.fill->green, item.fill->blue))
                                : QBrush(Qt::NoBrush));
    painter_.drawRect(area);
    painter_.restore();
}

} // namespace rt
