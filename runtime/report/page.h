#pragma once
// A laid-out page as data: every item a text or a box with its rectangle
// from the paper's edge, the text already fitted to its picture and width.

#include "runtime/paper/length.h"
#include "runtime/report/report_definition.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

struct PageItem {
    enum class Kind { Text, Box };
    Kind kind = Kind::Text;
    LengthRect at;
    std::string text; // UTF-8, without trailing blanks; empty lines are left out
    int percent = 100; // the text's size, in hundredths of the page font's
    bool cut = false;  // the text lost characters to fit
    bool turned = false; // runs up its rectangle, its top at the rectangle's left
    Alignment alignment = Alignment::Left;
    std::optional<Color> fill;
    std::optional<Color> frameLine;
};

struct Page {
    int number = 0; // from 1
    Orientation orientation = Orientation::Portrait;
    const FontSpec* font = nullptr;
    std::vector<PageItem> items;
    // Degrees clockwise the page is turned on its paper (an envelope as the
    // printer takes it), and its size as laid out, which that turn needs.
    int turn = 0;
    Length width;
    Length height;
};

// Where finished pages go, one at a time; a page is gone once it returns.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void page(const Page& page) = 0;
};

// Keeps the first page and lets the others go: what a drawing of a run shows.
class FirstPageSink : public PageSink {
public:
    void page(const Page& laidOut) override
    {
        if (!first)
            first = laidOut;
    }
    std::optional<Page> first;
};

} // namespace rt
