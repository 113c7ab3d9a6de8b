#include "runtime/report/text_fit.h"

#include "runtime/report/page_painter.h"
#include "runtime/text/fixed_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <algorithm>
#include <unordered_map>

namespace rt {

namespace {
// The resolution of the PDF writer that the painter draws on.
constexpr int DOTS_PER_INCH = 1200;

QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string withoutTrailingBlanks(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}
} // namespace

// The report font at one size, as the PDF writer measures it.
struct TextFit::Measure {
    Measure(const FontSpec& wanted, int percent)
        : device(1, 1, QImage::Format_Mono), font(reportFont(wanted, percent)), metrics(font)
    {
        device.setDotsPerMeterX(static_cast<int>(DOTS_PER_INCH / 0.0254 + 0.5));
        device.setDotsPerMeterY(static_cast<int>(DOTS_PER_INCH / 0.0254 + 0.5));
        font = QFont(font, &device);
        metrics = QFontMetricsF(font, &device);
        averageWidth = metrics.averageCharWidth();
        ascii.fill(-1);
    }

    double advance(std::string_view utf8) const { return metrics.horizontalAdvance(qText(utf8)); }

    // The characters' own advances, without kerning, and a margin for it:
    // a line that surely fits is not measured whole, as the painter does.
    bool surelyFits(std::string_view utf8, double room)
    {
        double rough = averageWidth;
        for (size_t at = 0; at < utf8.size() && rough <= room;) {
            const unsigned char lead = static_cast<unsigned char>(utf8[at]);
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const std::string_view character = utf8.substr(at, length);
            at += length;
            double* known = lead < 0x80 ? &ascii[lead] : nullptr;
            if (!known)
                known = &others.try_emplace(std::string(character), -1.0).first->second;
            if (*known < 0)
                *known = advance(character);
            rough += *known;
        }
        return rough <= room;
    }

    bool fits(std::string_view utf8, double room) { return surelyFits(utf8, room) || advance(utf8) <= room; }

    QImage device;
    QFont font;
    QFontMetricsF metrics;
    // Measured once: Qt reads the font's tables again at every question.
    double averageWidth = 0;
    // Advances measured so far; -1 until measured.
    std::array<double, 128> ascii{};
    std::unordered_map<std::string, double> others;
};

TextFit::TextFit(const FontSpec& font) : font_(font) {}

// Defined here, where Measure is complete, since unique_ptr needs that to delete it.
TextFit::~TextFit() = default;

TextFit::Measure& TextFit::at(int percent)
{
    std::unique_ptr<Measure>& measure = measures_[static_cast<size_t>(percent - SMALLEST_LINE_PERCENT)];
    if (!measure)
        measure = std::make_unique<Measure>(font_, percent);
    return *measure;
}

FittedLine TextFit::fit(std::string_view utf8, int picture, Length width, std::string_view keptFrom)
{
    const std::string text = withoutTrailingBlanks(std::string(utf8));
    const double room = width.onDevice(DOTS_PER_INCH);
    const long characters = std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; });
    if (characters <= picture && at(100).fits(text, room))
        return {text, 100, false};

    // No larger than its characters take their picture's room at the full
    // size, and smaller still where it is wider than its width, as far as
    // the size goes down.
    int percent = characters > picture
                      ? std::max(static_cast<int>(picture * 100 / characters), SMALLEST_LINE_PERCENT)
                      : 100;
    if (!at(percent).fits(text, room)) {
        const double wide = at(percent).advance(text);
        percent = std::max(static_cast<int>(percent * room / wide), SMALLEST_LINE_PERCENT);
        // Sizes do not scale the advances exactly.
        while (percent > SMALLEST_LINE_PERCENT && !at(percent).fits(text, room))
            --percent;
    }
    if (at(percent).fits(text, room))
        return {text, percent, false};

    std::string_view end;
    if (const size_t kept = keptFrom.empty() ? std::string_view::npos : text.rfind(keptFrom);
        kept != std::string_view::npos && kept > 0 && at(SMALLEST_LINE_PERCENT).fits(text.substr(kept), room))
        end = std::string_view(text).substr(kept);
    const std::string_view start = std::string_view(text).substr(0, text.size() - end.size());
    return {longestStart(start, end, room), SMALLEST_LINE_PERCENT, true};
}

int TextFit::charactersAtSmallest(Length width)
{
    const double average = at(SMALLEST_LINE_PERCENT).metrics.averageCharWidth();
    return average > 0 ? static_cast<int>(width.onDevice(DOTS_PER_INCH) / average) : 0;
}

// The longest start of the text, followed by the end, that fits the room
// at the smallest size; cut between characters as a reader sees them,
// without the blanks it ends in.
std::string TextFit::longestStart(std::string_view text, std::string_view end, double room)
{
    Measure& smallest = at(SMALLEST_LINE_PERCENT);
    const auto line = [&](int characters) {
        return withoutTrailingBlanks(cutToWidth(text, characters)) + std::string(end);
    };
    const long total = static_cast<long>(toCodePoints(text).size());
    int low = 0, high = static_cast<int>(total) - 1; // low fits, high + 1 does not
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (smallest.fits(line(middle), room))
            low = middle;
        else
            high = middle - 1;
    }
    return line(low);
}

} // namespace rt
