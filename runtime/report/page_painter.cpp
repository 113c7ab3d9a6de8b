/*
 * Draws the items of a laid-out page with a QPainter, in list order, so later items cover earlier
 * ones. Positions and sizes are converted from Length to device units at the moment of drawing.
 * Text uses the font and pen set once in the constructor, which is why box() and the clipped path
 * of text() restore the painter's state before they return.
 */
#include "runtime/report/page_painter.h"

#include <QPaintDevice>
#include <QPainter>

namespace rt {

QFont reportFont(const FontSpec& wanted)
{
    QFont font(QString::fromStdString(wanted.name.empty() ? std::string("Times New Roman") : wanted.name));
    font.setPointSize(wanted.size > 0 ? wanted.size : 10);
    // A weight of 0 or less leaves Qt's default in place.
    if (wanted.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(wanted.weight));
    return font;
}

// Resolution, font and metrics are taken from the painter's device here, so one PagePainter serves
// one device. At 600 dots per inch, 25.4 mm becomes 600 units.
PagePainter::PagePainter(QPainter& painter, const FontSpec& font)
    : painter_(painter), dpi_(painter.device()->logicalDpiY()), font_(reportFont(font), painter.device()),
      metrics_(font_, painter.device())
{
    painter_.setFont(font_);
    painter_.setPen(font.color ? QColor(font.color->red, font.color->green, font.color->blue) : QColor(Qt::black));
}

void PagePainter::paint(const Page& page)
{
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Box)
            box(item);
        else
            text(item);
    }
}

void PagePainter::text(const PageItem& item)
{
    const QString text = QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));
    const double left = device(item.at.x);
    const double width = device(item.at.width);
    // The line's top is the top of the font's ascent.
    const double baseline = device(item.at.y) + metrics_.ascent();
    // Measuring costs as much as drawing: a left-aligned line that surely
    // fits is drawn unmeasured.
    if (item.alignment == Alignment::Left && roughWidth(text) <= width) {
        painter_.drawText(QPointF(left, baseline), text);
        return;
    }
    const double advance = metrics_.horizontalAdvance(text);
    double x = left;
    // For a text wider than its control the offset is negative: at width 100 and advance 120 a
    // centred line starts 10 units left of the edge and a right-aligned one 20, so the clip below
    // trims both ends or only the start.
    if (item.alignment == Alignment::Centre)
        x += (width - advance) / 2;
    else if (item.alignment == Alignment::Right)
        x += width - advance;
    if (advance <= width) {
        painter_.drawText(QPointF(x, baseline), text);
        return;
    }
    // Wider than its control: cut at the control's edges.
    painter_.save();
    painter_.setClipRect(QRectF(left, device(item.at.y), width, device(item.at.height)));
    painter_.drawText(QPointF(x, baseline), text);
    painter_.restore();
}

double PagePainter::roughWidth(const QString& text)
{
    double sum = 0;
    for (const QChar character : text) {
        // try_emplace reports whether the character is new, so its advance is measured once and
        // then looked up; the font never changes, so the entries stay valid.
        auto [known, added] = advances_.try_emplace(character.unicode(), 0.0);
        if (added)
            known->second = metrics_.horizontalAdvance(character);
        sum += known->second;
    }
    return sum + metrics_.averageCharWidth();
}

void PagePainter::box(const PageItem& item)
{
    painter_.save();
    QRectF area(device(item.at.x), device(item.at.y), device(item.at.width), device(item.at.height));
    if (item.frameLine) {
        // The line lies inside the box, so that a framed label ends at its edge.
        const double thickness = device(FRAME_LINE);
        painter_.setPen(QPen(QColor(item.frameLine->red, item.frameLine->green, item.frameLine->blue), thickness));
        // A pen is centred on its path, so half its thickness, 0.125 mm of 0.25 mm, is taken off
        // each side.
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
