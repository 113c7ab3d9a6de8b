/*
 * Runs poppler's command line tools on a PDF and turns their printed output into numbers, words
 * and pixels that tests can compare. Each reader builds a command around the quoted path, hands it
 * to commandOutput and picks its values out of the returned bytes, so no state is kept between
 * calls. A tool that fails gives empty output, which the readers pass on as zero pages, no words
 * or an empty raster.
 */
#include "tests/reports/pdf_reading.h"

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

namespace report_testing {

namespace {
constexpr double MM_PER_POINT = 25.4 / 72;

// The command goes through a shell, which would split a file name holding spaces into several
// arguments.
std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}
} // namespace

std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    // Appends by the count read, not as a C string, because a rendered page holds zero bytes for
    // black pixels.
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    // A failing exit status discards what was already read, so callers do not parse half an
    // answer.
    if (pclose(pipe) != 0)
        return {};
    return output;
}

PdfRaster pdfRaster(const std::filesystem::path& pdf, int page, int dotsPerInch)
{
    PdfRaster raster;
    raster.dotsPerInch = dotsPerInch;
    const std::string number = std::to_string(page);
    const std::string image = commandOutput("pdftoppm -gray -r " + std::to_string(dotsPerInch) + " -f " + number +
                                            " -l " + number + " " + quoted(pdf));
    // A binary grey map: "P5", width, height, maximum, one white space, pixels.
    std::istringstream header(image);
    std::string magic;
    int maximum = 0;
    header >> magic >> raster.width >> raster.height >> maximum;
    if (magic != "P5" || maximum != 255)
        return {};
    // After reading the maximum the stream stands right behind it, and one white space follows.
    // With "P5\n10 20\n255\n" the position is 12 and the pixels start at 13.
    const auto start = static_cast<size_t>(header.tellg()) + 1;
    const size_t size = static_cast<size_t>(raster.width) * raster.height;
    if (image.size() < start + size)
        return {};
    raster.grey.assign(image.begin() + static_cast<std::ptrdiff_t>(start),
                       image.begin() + static_cast<std::ptrdiff_t>(start + size));
    return raster;
}

PdfFacts pdfFacts(const std::filesystem::path& pdf)
{
    PdfFacts facts;
    const std::string info = commandOutput("pdfinfo " + quoted(pdf));
    std::smatch match;
    if (std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")))
        facts.pages = std::stoi(match[1]);
    // Points become millimetres: a width of 595 gives 595 * 25.4 / 72, about 209.9.
    if (std::regex_search(info, match, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        facts.width = std::stod(match[1]) * MM_PER_POINT;
        facts.height = std::stod(match[2]) * MM_PER_POINT;
    }
    facts.fonts = commandOutput("pdffonts " + quoted(pdf));
    return facts;
}

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf)
{
    std::vector<PdfWord> words;
    std::istringstream lines(commandOutput("pdftotext -bbox " + quoted(pdf) + " -"));
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    // The word lines carry no page number, so it is counted from the page tags that precede them.
    int page = 0;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("<page ") != std::string::npos)
            ++page;
        std::smatch match;
        if (std::regex_search(line, match, word))
            words.push_back({page, std::stod(match[1]) * MM_PER_POINT, std::stod(match[2]) * MM_PER_POINT,
                             std::stod(match[3]) * MM_PER_POINT, std::stod(match[4]) * MM_PER_POINT, match[5]});
    }
    return words;
}

} // namespace report_testing
