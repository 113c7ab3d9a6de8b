/*
 * Builds two pages by hand out of filled boxes and text, and prints each as a job of its own.
 * Neither goes through the band layout, so the printer's offset is added here: the sheet adds it
 * to every item as it is made, while the envelope is laid out unmoved and gets it afterwards,
 * turned into the envelope's own directions. The PrintOutput comes first in both printing
 * functions, because the sheet is sized from its paper and the envelope's paper is set on it.
 */
#include "runtime/report/test_sheet.h"

#include "runtime/report/preview.h"
#include "runtime/report/envelope_feed.h"
#include "runtime/report/print_output.h"

#include <QPrinter>

#include <cmath>

namespace rt {

namespace {
// At file scope because a page holds only a pointer to its font and outlives the function that
// builds it.
const FontSpec SHEET_FONT{"Times New Roman", 10, 0, std::nullopt};
const Color BLACK{0, 0, 0};
constexpr Length MARK_LENGTH = Length::millimetres(30);

// Rounds to hundredths: 1.236 becomes 124, taken as whole millimetres and divided by 100.
Length millimetres(double count)
{
    return Length::millimetres(std::lround(count * 100)) / 100;
}
} // namespace

Page testSheet(const QPageSize& paper, PrinterOffset offset)
{
    const QSizeF size = paper.size(QPageSize::Millimeter);
    const Length width = millimetres(size.width());
    const Length height = millimetres(size.height());
    Page page;
    page.number = 1;
    page.orientation = Orientation::Portrait;
    page.font = &SHEET_FONT;
    // Callers give positions on the paper; the offset is added here and in text, once for each
    // item.
    auto line = [&](Length x, Length y, Length w, Length h) {
        PageItem item;
        item.kind = PageItem::Kind::Box;
        item.at = {x + offset.dx(), y + offset.dy(), w, h};
        item.fill = BLACK;
        page.items.push_back(item);
    };
    auto text = [&](Length x, Length y, std::string words) {
        PageItem item;
        item.kind = PageItem::Kind::Text;
        item.at = {x + offset.dx(), y + offset.dy(), width - x, Length::millimetres(4)};
        item.text = std::move(words);
        page.items.push_back(item);
    };
    // A line starts half its thickness before its distance: at 10 mm it covers 9.9 to 10.1 mm.
    const Length half = TEST_SHEET_LINE / 2;
    const Length middleY = height / 2 - MARK_LENGTH / 2;
    const Length middleX = width / 2 - MARK_LENGTH / 2;
    for (const int distance : TEST_SHEET_DISTANCES) {
        const Length d = Length::millimetres(distance);
        const std::string name = std::to_string(distance) + " mm";
        // From the left and right edges: upright lines; from the top and
        // bottom: level ones, each across the middle of its edge.
        line(d - half, middleY, TEST_SHEET_LINE, MARK_LENGTH);
        line(width - d - half, middleY, TEST_SHEET_LINE, MARK_LENGTH);
        line(middleX, d - half, MARK_LENGTH, TEST_SHEET_LINE);
        line(middleX, height - d - half, MARK_LENGTH, TEST_SHEET_LINE);
        // The side labels stand 5 mm above the top of the marks for 10 mm and 10 mm above it for
        // 20 mm, so that these texts, 4 mm high, stay clear of each other.
        text(d + Length::millimetres(1), middleY - Length::millimetres(5 * distance / 10), "L " + name);
        text(width - d - Length::millimetres(16), middleY - Length::millimetres(5 * distance / 10), "R " + name);
        // Starts 4 mm past the mark's end for 10 mm, 6 mm for 20 mm; 2 mm up centres the text's
        // height on the line.
        text(middleX + MARK_LENGTH + Length::millimetres(2 + 2 * distance / 10), d - Length::millimetres(2),
             "T " + name);
        text(middleX + MARK_LENGTH + Length::millimetres(2 + 2 * distance / 10), height - d - Length::millimetres(2),
             "B " + name);
    }
    const Length left = Length::millimetres(40);
    const Length top = height / 2 - Length::millimetres(10);
    text(left, top, "Test sheet: each line should lie 10 mm or 20 mm from the edge named beside it.");
    text(left, top + Length::millimetres(6), "A line further right or lower than that: take the difference");
    text(left, top + Length::millimetres(12), "off the printer's offset on the Labels page of Print Setup.");
    return page;
}

void printTestSheet(const QPrinter& chosen, PrinterOffset offset)
{
    PrintOutput output(QStringLiteral("Test sheet"), Orientation::Portrait, chosen);
    printPages({testSheet(output.pageSize(), offset)}, output);
}

namespace {
const FontSpec ENVELOPE_FONT{"Arial", 10, 0, std::nullopt};
constexpr Length EDGE_DISTANCE = Length::millimetres(5);
constexpr Length ENVELOPE_LINE = Length::millimetres(1) / 2;

} // namespace

// The feed only supplies words here; turning the page is left to the caller.
Page testEnvelope(Length width, Length height, const EnvelopeFeed& feed)
{
    Page page;
    page.number = 1;
    page.font = &ENVELOPE_FONT;
    auto box = [&page](Length x, Length y, Length w, Length h) {
        PageItem item;
        item.kind = PageItem::Kind::Box;
        item.at = {x, y, w, h};
        item.fill = BLACK;
        page.items.push_back(item);
    };
    auto text = [&page](Length x, Length y, Length w, std::string words) {
        PageItem item;
        item.at = {x, y, w, Length::millimetres(5)};
        item.text = std::move(words);
        page.items.push_back(item);
    };
    const Length d = EDGE_DISTANCE;
    // The frame's outer edge lies at the distance, not the middle of its lines: the bottom line of
    // a 110 mm high envelope covers 104.5 to 105 mm.
    box(d, d, width - d * 2, ENVELOPE_LINE);
    box(d, height - d - ENVELOPE_LINE, width - d * 2, ENVELOPE_LINE);
    box(d, d, ENVELOPE_LINE, height - d * 2);
    box(width - d - ENVELOPE_LINE, d, ENVELOPE_LINE, height - d * 2);

    // The arrow: a shaft up the left quarter, a head of steps below the top.
    const Length middle = width / 4;
    const Length headTop = d * 3;
    const Length step = Length::millimetres(1);
    const int steps = 8;
    for (int row = 0; row < steps; ++row) {
        // Each row is 1 mm wider than the one above, from 2 mm at the tip to 9 mm in the eighth.
        const Length half = step * (row + 1) / 2 + step / 2;
        box(middle - half, headTop + step * row, half * 2, step);
    }
    // On the 110 mm envelope the shaft runs from 23 mm, right under the head, to 95 mm.
    box(middle - step, headTop + step * steps, step * 2, height - headTop - step * steps - d * 3);
    text(middle + Length::millimetres(6), headTop, width / 2, "TOP: this edge is the envelope's top");
    const Length words = width / 2 - Length::millimetres(10);
    text(words, height / 2 - Length::millimetres(8), width / 2,
         "Test envelope, " + feedDescription(feed));
    text(words, height / 2, width / 2, "The frame should lie 5 mm inside every edge,");
    text(words, height / 2 + Length::millimetres(6), width / 2, "the arrow point to the top, the words upright.");
    return page;
}

void printTestEnvelope(const QPrinter& chosen, const EnvelopeFeed& feed, PrinterOffset offset)
{
    PrintOutput output(QStringLiteral("Test envelope"), Orientation::Portrait, chosen);
    const QSizeF envelope(TEST_ENVELOPE_WIDTH.inMillimetres(), TEST_ENVELOPE_HEIGHT.inMillimetres());
    output.usePaper(QPageSize(fedPaper(feed, envelope), QPageSize::Millimeter));
    Page page = testEnvelope(TEST_ENVELOPE_WIDTH, TEST_ENVELOPE_HEIGHT, feed);
    // The offset is along the printer's paper: turned back onto the envelope.
    const QTransform back = fedTransform(feed, envelope).inverted();
    // Subtracting the mapped origin removes any shift in the transform and leaves only the turned
    // direction. Report::feedEnvelope does the same for real envelopes; the two must agree for the
    // test to show how those come out.
    const QPointF along = back.map(QPointF(offset.dx().inMillimetres(), offset.dy().inMillimetres())) -
                          back.map(QPointF(0, 0));
    for (PageItem& item : page.items) {
        item.at.x = item.at.x + millimetres(along.x());
        item.at.y = item.at.y + millimetres(along.y());
    }
    page.turn = fedTurn(feed);
    // The size as the envelope is read, before the turn, matching the items' coordinates; the fed
    // paper's size went to usePaper.
    page.width = TEST_ENVELOPE_WIDTH;
    page.height = TEST_ENVELOPE_HEIGHT;
    printPages({page}, output);
}

} // namespace rt
