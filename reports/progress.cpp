#include "reports/progress.h"

namespace reports {

namespace {
constexpr rt::Decimal1 ALL = rt::Decimal1::whole(100);

std::function<void(std::int32_t, std::int32_t)>& watcher()
{
    static std::function<void(std::int32_t, std::int32_t)> watching;
    return watching;
}
} // namespace

void watchRecordsRead(std::function<void(std::int32_t read, std::int32_t total)> watching)
{
    watcher() = std::move(watching);
}

Progress::Progress(rt::Window& window, int thermometer, int percentageText, std::string appended)
    : window_(window), thermometer_(thermometer), percentageText_(percentageText), appended_(std::move(appended))
{
}

void Progress::begin(std::int32_t recordTotal)
{
    recordTotal_ = recordTotal;
    recordsRead_ = 0;
    percentage_ = rt::Decimal1();
    shownWidth_ = -1;
    shownPercentage_ = rt::Decimal1::tenths(-1);
}

void Progress::showStart(const std::string& text)
{
    window_.set(thermometer_, rt::Property::Width, shownWidth_ = 0);
    window_.set(percentageText_, rt::Property::Text, text);
}

void Progress::recordRead()
{
    ++recordsRead_;
    if (watcher())
        watcher()(recordsRead_, recordTotal_);
    if (percentage_ >= ALL)
        return;
    // Records added after the count, to a file counted empty: all that was
    // counted is done.
    percentage_ = recordTotal_ > 0 ? rt::Decimal1::percentage(recordsRead_, recordTotal_) : ALL;
    if (percentage_ > ALL)
        percentage_ = ALL;
    // A value that has not changed is not set again: it would show the same.
    const int width = static_cast<int>(percentage_.wholePart());
    if (width != shownWidth_)
        window_.set(thermometer_, rt::Property::Width, shownWidth_ = width);
    if (percentage_ != shownPercentage_) {
        shownPercentage_ = percentage_;
        window_.set(percentageText_, rt::Property::Text, rt::format(percentage_, PICTURE) + appended_);
    }
    window_.display();
}

} // namespace reports
