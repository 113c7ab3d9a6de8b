/*
 * Finds how many characters of a line fit a width, measuring with the report's font at 1200 dots
 * per inch. A cheap sum of cached single advances settles the lines that clearly fit. Only the
 * others are measured whole and, if too wide, cut by a binary search. The cache lasts as long as
 * the object and belongs to its one font.
 */
#include "runtime/report/text_fit.h"

#include "runtime/report/page_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <array>
#include <climits>
#include <string_view>
#include <unordered_map>

namespace rt {

namespace {
// The resolution of the PDF writer that the painter draws on.
constexpr int DOTS_PER_INCH = 1200;
} // namespace

struct TextFit::Measure {
    explicit Measure(const FontSpec& wanted)
        : device(1, 1, QImage::Format_Mono), font(reportFont(wanted)), metrics(font)
    {
        // The resolution must be set before the font and metrics are made again for this device,
        // as they take it over when constructed. 1200 / 0.0254 rounds to 47244 dots per metre.
        device.setDotsPerMeterX(static_cast<int>(DOTS_PER_INCH / 0.0254 + 0.5));
        device.setDotsPerMeterY(static_cast<int>(DOTS_PER_INCH / 0.0254 + 0.5));
        font = QFont(font, &device);
        metrics = QFontMetricsF(font, &device);
    }
    QImage device;
    QFont font;
    QFontMetricsF metrics;
    // Advances measured so far; -1 until measured.
    std::array<double, 128> ascii = filled();
    std::unordered_map<std::string, double> others;
    static std::array<double, 128> filled()
    {
        std::array<double, 128> table{};
        table.fill(-1);
        return table;
    }
};

TextFit::TextFit(const FontSpec& font) : measure_(std::make_unique<Measure>(font)) {}

// Defined here, where Measure is complete, since unique_ptr needs that to delete it.
TextFit::~TextFit() = default;

int TextFit::charactersFitting(const std::string& utf8, Length width)
{
    const double room = width.onDevice(DOTS_PER_INCH);
    // The characters' own advances, without kerning, and a margin for it:
    // a line that surely fits is not measured whole, as the painter does.
    double rough = measure_->metrics.averageCharWidth();
    for (size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte gives the length of the UTF-8 sequence; min() below keeps a sequence cut
        // off at the end inside the string.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view character(utf8.data() + at, std::min(length, utf8.size() - at));
        at += length;
        double* known = lead < 0x80 ? &measure_->ascii[lead] : nullptr;
        if (!known) {
            auto [found, added] = measure_->others.try_emplace(std::string(character), -1.0);
            known = &found->second;
        }
        if (*known < 0)
            *known = measure_->metrics.horizontalAdvance(
                QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size())));
        rough += *known;
    }
    if (rough <= room)
        return INT_MAX;
    // The longest start that fits, measured whole.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Whole code points, so a cut never splits a surrogate pair and the count is neither bytes nor
    // UTF-16 units.
    const QList<uint> characters = text.toUcs4();
    auto fits = [&](int count) {
        return measure_->metrics.horizontalAdvance(
                   QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), count)) <= room;
    };
    const int total = static_cast<int>(characters.size());
    if (fits(total))
        return INT_MAX;
    int low = 0, high = total - 1; // low fits, high + 1 does not
    while (low < high) {
        // Rounded up so that the range shrinks each time: with low 3 and high 4, rounding down
        // would try 3 forever.
        const int middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    // 0 when not even the first character fits.
    return low;
}

} // namespace rt
