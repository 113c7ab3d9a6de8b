// Template files of the label catalogue made of whatever bytes the fuzzer
// gives, read as the catalogue reads its folders (beside a file of paper
// sizes). Reading never fails or holds more than a sheet may: every product
// that prints has between 1 and 5,000 labels, each with a size, on a paper
// of at most a metre and inside it, with the lines' area inside the label;
// every product that cannot print says why; and each product read is one
// or the other.

#include "runtime/catalogue/catalogue.h"
#include "runtime/catalogue/template_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

std::filesystem::path workFolder;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "template_file_fuzz: %s\n", what);
        std::abort();
    }
}

void removeWorkFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

void checkPrintable(const rt::Sheet& sheet)
{
    using rt::Length;
    check(sheet.paperWidth > Length() && sheet.paperWidth <= rt::templates::LONGEST, "a paper's width");
    check(sheet.paperHeight > Length() && sheet.paperHeight <= rt::templates::LONGEST, "a paper's height");
    const int count = sheet.labelsPerSheet();
    check(count >= 1 && count <= rt::templates::MOST_LABELS, "the labels on a sheet");
    const std::vector<rt::LengthRect> labels = sheet.labels();
    check(static_cast<int>(labels.size()) == count, "the labels placed");
    for (const rt::LengthRect& label : labels) {
        check(label.width > Length() && label.height > Length(), "a label without size");
        check(label.x >= Length() && label.y >= Length(), "a label before the paper");
        check(label.x + label.width <= sheet.paperWidth && label.y + label.height <= sheet.paperHeight,
              "a label past the paper");
    }
    const rt::LengthRect area = sheet.textArea();
    check(area.x >= Length() && area.y >= Length() && area.width >= Length() && area.height >= Length(),
          "the lines' area");
    check(area.x + area.width <= sheet.width && area.y + area.height <= sheet.height, "the lines' area past the label");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    workFolder = std::filesystem::temp_directory_path() / ("template_file_fuzz_" + std::to_string(getpid()));
    removeWorkFolder();
    std::filesystem::create_directories(workFolder);
    std::atexit(removeWorkFolder);
    std::ofstream(workFolder / "paper-sizes.xml")
        << "<?xml version=\"1.0\"?>\n<Glabels-paper-sizes>\n"
           "  <Paper-size id=\"A4\" _name=\"A4\" width=\"210mm\" height=\"297mm\"/>\n"
           "  <Paper-size id=\"US-Letter\" _name=\"US Letter\" width=\"8.5in\" height=\"11in\"/>\n"
           "  <Paper-size id=\"B0\" _name=\"B0\" width=\"1000mm\" height=\"1414mm\"/>\n"
           "</Glabels-paper-sizes>\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    {
        std::ofstream out(workFolder / "fuzz-templates.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const rt::Catalogue catalogue = rt::Catalogue::read({workFolder.string()}, {});
    for (const rt::Sheet& sheet : catalogue.sheets())
        checkPrintable(sheet);
    for (const rt::RefusedSheet& refused : catalogue.refused())
        check(!refused.reason.empty(), "a product refused without a reason");
    check(static_cast<int>(catalogue.sheets().size() + catalogue.refused().size()) == catalogue.productsRead(),
          "a product neither printable nor refused");
    return 0;
}
