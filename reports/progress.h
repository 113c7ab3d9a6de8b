#pragma once
// The progress of a print run as its window shows it: after every record
// read, the bar's width and the percentage text, until they reach 100.

#include "runtime/text/decimal.h"
#include "runtime/windows/window.h"

#include <cstdint>
#include <functional>
#include <string>

namespace reports {

class Progress {
public:
    // The window's bar and percentage text, by their equates, and the text
    // that follows the formatted percentage.
    Progress(rt::Window& window, int thermometer, int percentageText, std::string appended);

    void begin(std::int32_t recordTotal); // nothing read yet, 0.0
    // An empty bar and the run's start text, once the window is open.
    void showStart(const std::string& text);
    void recordRead();                    // the progress update of one record

    rt::Decimal1 percentage() const { return percentage_; }
    std::int32_t recordsRead() const { return recordsRead_; }

    static constexpr const char* PICTURE = "N5.1";

private:
    rt::Window& window_;
    int thermometer_;
    int percentageText_;
    std::string appended_;
    std::int32_t recordTotal_ = 0;
    std::int32_t recordsRead_ = 0;
    rt::Decimal1 percentage_;
    int shownWidth_ = -1;
    rt::Decimal1 shownPercentage_ = rt::Decimal1::tenths(-1);
};

// A program that runs the print runs where nobody sees their windows (one
// for scripts) is told of every record read here: how many of how many
// counted. Nobody is by default; an empty function ends it.
void watchRecordsRead(std::function<void(std::int32_t read, std::int32_t total)> watcher);

} // namespace reports
