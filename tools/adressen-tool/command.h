#pragma once
// What the batch program's commands share: the command line as read, how a
// command fails, and the address file it works on. Each command has a file
// of its own in this folder.

#include <optional>
#include <string>
#include <vector>

namespace rt {
class FileDeclaration;
}

namespace tool {

constexpr int DONE = 0;
constexpr int BAD_INPUT = 1;
constexpr int FILE_ERROR = 2;

// Ends a command with its exit code and the message for standard error.
struct Failure {
    int exitCode;
    std::string message;
};

struct Command {
    std::string name;
    std::vector<std::string> arguments;
    std::optional<std::string> file;
    std::optional<std::string> pdf;
    std::optional<std::string> printer;
    std::optional<std::string> csv;
    std::optional<std::string> vcard;
    std::optional<std::string> encoding;
    std::optional<std::string> separator;
    std::optional<std::string> columns;
    bool header = false;
    bool byteOrderMark = false;
    bool skipExisting = false;
    bool keepIncomplete = false; // import: the rows without street, postal code or city too
    bool help = false;
    // Labels on a sheet of the label catalogue or of the user's own.
    std::optional<std::string> sheet;
    std::optional<std::string> fontSize;
    bool centred = false;
    bool closeUp = false;
    bool frame = false;
    // The lines along a tall label's length.
    bool turned = false;
    // labels: one label, of the first address with this name.
    std::optional<std::string> one;
    // envelopes: which, and the sender's line above the address.
    std::optional<std::string> envelope;
    std::optional<std::string> sender;
    // sheets: the products that cannot print as well.
    bool all = false;
    // The addresses that labels, envelopes, list and export take: a choice.
    std::optional<std::string> plz;
    std::optional<std::string> city;
    std::optional<std::string> names;
    bool complete = false;
    // copy: from where to where, and whether the target's addresses go.
    std::optional<std::string> from;
    std::optional<std::string> to;
    bool replace = false;
};

// Paths from the command line, taken before the working folder changes.
std::string absolute(const std::string& path);
// The separator that --separator names: comma, semicolon or tab.
char separatorNamed(const std::string& name);

// The address file that --file names, or the current folder's.
void useAddressFile(const std::optional<std::string>& path);
// The address file's full path, for messages.
std::string where();
// The file services' error, with the driver's text where there is one.
std::string errorDescription();
// Opens the address file, or throws a Failure that says why it cannot.
// Opened only to read, a file that may not be written serves as well.
void openAddressFile(bool createMissing, bool toWrite = true);
// The same for another declaration of the address file's layout (the
// target of a copy), named by `option` in messages.
void useAddressFile(const std::optional<std::string>& path, const rt::FileDeclaration& file, const char* option);
std::string where(const rt::FileDeclaration& file);
void openAddressFile(const rt::FileDeclaration& file, bool createMissing, bool toWrite);

// Makes the choice of addresses that --plz, --city, --names and --complete name the
// one the runs print; a Failure for a range that is empty, reversed or not
// of its form.
void takeAddressChoice(const Command& command);

int importFile(const Command& command);
int createAddressFile(const Command& command);
// Copies every address of one address file into another, on disk or on a
// server, in one transaction.
int copyAddresses(const Command& command);
int exportFile(const Command& command);
int print(const Command& command, int argc, char** argv);
int findDuplicates(const Command& command, int argc, char** argv);
// The products of the label catalogue and the user's own sheets.
int listSheets(const Command& command);
// The sheet and choices of labels --sheet, for the run; a Failure for an
// unknown or ambiguous product or a font size that does not fit.
void chooseSheet(const Command& command);
// The envelope, sender's line and font size of envelopes, for the run; a
// Failure for an unknown envelope or a size outside 10 to 12 points.
void chooseEnvelope(const Command& command);

} // namespace tool
