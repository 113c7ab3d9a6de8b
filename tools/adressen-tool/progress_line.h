#pragma once
#include "runtime/startup/batch.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace tool {

// A long run tells a terminal how far it has got on one line, rewritten in
// place and cleared at the end; scripts and pipes get nothing of it.
class ProgressLine {
public:
    static bool wanted(long total) { return total > 1000 && rt::standardErrorIsTerminal(); }

    void show(long done, long total)
    {
        total = std::max(total, done); // addresses added during the run
        // Once a percent: a terminal need not be written to for each address.
        const long percent = done * 100 / total;
        if (percent == shownPercent_)
            return;
        shownPercent_ = percent;
        const std::string line = std::to_string(done) + " of " + std::to_string(total) + " addresses";
        width_ = std::max(width_, line.size());
        std::cerr << "\r" << line << std::flush;
    }

    void clear()
    {
        if (width_ > 0)
            std::cerr << "\r" << std::string(width_, ' ') << "\r" << std::flush;
        width_ = 0;
        shownPercent_ = -1;
    }

private:
    long shownPercent_ = -1;
    size_t width_ = 0;
};

} // namespace tool
