#pragma once
// Reading a PDF back with poppler's tools: its pages, page size, fonts and
// the words on a page with their boxes, in millimetres from the top left.

#include <filesystem>
#include <string>
#include <vector>

namespace report_testing {

struct PdfWord {
    int page = 0; // from 1
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::string text;
};

struct PdfFacts {
    int pages = 0;
    double width = 0; // of the first page, millimetres
    double height = 0;
    std::string fonts; // what pdffonts lists
};

// One page rendered in grey, one byte a pixel, 0 black.
struct PdfRaster {
    int width = 0;
    int height = 0;
    int dotsPerInch = 0;
    std::vector<unsigned char> grey;
    bool dark(int x, int y) const { return grey[static_cast<size_t>(y) * width + x] < 128; }
    double millimetres(int pixels) const { return pixels * 25.4 / dotsPerInch; }
    int pixel(double millimetres) const { return static_cast<int>(millimetres * dotsPerInch / 25.4); }
};

PdfFacts pdfFacts(const std::filesystem::path& pdf);
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf);
PdfRaster pdfRaster(const std::filesystem::path& pdf, int page, int dotsPerInch);
// Standard output of a command, or empty when it fails.
std::string commandOutput(const std::string& command);

} // namespace report_testing
