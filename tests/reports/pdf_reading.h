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

PdfFacts pdfFacts(const std::filesystem::path& pdf);
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf);
// Standard output of a command, or empty when it fails.
std::string commandOutput(const std::string& command);

} // namespace report_testing
