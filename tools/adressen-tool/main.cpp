// adressen-tool: the address file from scripts. See usageText below and
// the manual page.
//
// Exit codes: 0 done, 1 bad input (the command line or a file to import),
// 2 a file error (the address file, or a file written).

#include "tools/adressen-tool/command.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>

namespace {

using namespace tool;

// Written by hand, so a new command, option or layout has to be added here as well as in the code
// that handles it. The pieces are joined into one string by the compiler, which puts nothing
// between them: each line needs its own \n.
const char* const usageText =
    "Usage: adressen-tool [--file PATH] COMMAND ...\n"
    "\n"
    "Works on the address file ADRESSEN.db in the current folder, or on the one\n"
    "that PATH names: the file, under any name, or a folder that holds ADRESSEN.db.\n"
    "PATH may also be a PostgreSQL server's location, a URI (postgresql://host/db)\n"
    "or a key/value string (service=adressen); so may `location` in [file] of\n"
    "~/.config/adressen/adressen.conf or /etc/xdg/adressen/adressen.conf.\n"
    "An output file is written whole: an earlier file stays until the new one is\n"
    "complete. Nothing is written over the address file or a folder.\n"
    "\n"
    "Commands:\n"
    "  import FILE               adds the addresses of a CSV or vCard file\n"
    "      --skip-existing       leaves out addresses already in the file (same five fields)\n"
    "      --keep-incomplete     imports the rows without street, postal code or city too\n"
    "                            (else left out: contacts kept for their e-mail address)\n"
    "      --encoding NAME       UTF-8, UTF-8-BOM, Windows-1252, ISO-8859-15, UTF-16LE or\n"
    "                            UTF-16BE (else recognised)\n"
    "      --separator SEP       comma, semicolon or tab (else recognised)\n"
    "      --columns LIST        the fields of the columns in order, comma separated, of\n"
    "                            name, zusatz, strasse, plz, ort, vorname, nachname,\n"
    "                            hausnummer, firma, plzort, weiterevornamen, strasse2, -\n"
    "                            (the first row is then an address; add --header to skip it)\n"
    "  export --csv FILE         the whole file in name order as CSV (UTF-8, header row)\n"
    "      --separator SEP       comma (the default), semicolon or tab\n"
    "      --bom                 begins the file with UTF-8's byte-order mark\n"
    "  export --vcard FILE       ... as vCard 4.0\n"
    "  labels LAYOUT --pdf FILE  prints labels: LABELS39, LABEL412, LABELSLAND75, LABEL37B,\n"
    "  labels LAYOUT --printer NAME                  LABEL38S or LABEL410C\n"
    "  list --pdf FILE           prints the address list\n"
    "  list --printer NAME\n"
    "  labels --sheet \"BRAND PART\" --pdf FILE | --printer NAME\n"
    "                            prints labels on a sheet of the label catalogue or of your own\n"
    "      --centred             the lines centred (else at the left, as LABELS39)\n"
    "      --close-up            blank lines closed up, as LABEL38S\n"
    "      --frame               a frame around each label\n"
    "      --font-size PT        smaller than the size proposed for the sheet\n"
    "      --turned              the lines along the length of labels at least twice as tall\n"
    "                            as wide (a spine), read from below\n"
    "  labels [LAYOUT | --sheet \"BRAND PART\"] --one NAME --pdf FILE | --printer NAME\n"
    "                            one label, of the first address named NAME, at the next free\n"
    "                            position of the sheet (then moved on); without a layout or\n"
    "                            --sheet, on the sheet the program's last label run used\n"
    "  envelopes --envelope NAME [--pdf FILE | --printer NAME]\n"
    "                            prints one envelope an address: NAME is DL, C6, C5, C4,\n"
    "                            number10, monarch or your own size's name (Envelopes...);\n"
    "                            with neither --pdf nor --printer: where Print Setup prints\n"
    "      --sender TEXT         a sender's line above the address, smaller\n"
    "      --font-size PT        10, 11 (the default) or 12 points\n"
    "  sheets [WORDS]            lists the sheets whose brand, part, description or size hold\n"
    "                            every word\n"
    "      --all                 and the products that cannot print, each with the reason\n"
    "  labels, envelopes, list and export take the addresses that these choose, any of them together:\n"
    "      --plz FROM-TO         postal codes from FROM to TO, compared as texts (01067-01999)\n"
    "      --city NAME           the city NAME, capitals and accents aside\n"
    "      --names FROM..TO      names from the first at or after FROM to the last that\n"
    "                            begins with TO (A..M)\n"
    "      --complete            only complete addresses: a name, a street and a city\n"
    "  duplicates                prints the groups of addresses that are probably one person\n"
    "                            or firm (same name, address and house number, spelt alike)\n"
    "  duplicates --csv FILE     ... writes them as CSV: Gruppe;Name;Zusatz;Strasse;PLZ;Ort\n"
    "  create                    makes the address file, empty, unless it is there (on a\n"
    "                            server: run by a role that may make tables)\n"
    "  copy --from PLACE --to PLACE\n"
    "                            copies every address from one address file to another (a\n"
    "                            file, its folder or a server), in one transaction\n"
    "      --replace             replaces what the target holds (else a target that holds\n"
    "                            addresses is refused)\n"    "  --help                    shows this text\n"
    "\n"
    "Exit codes: 0 done, 1 bad input, 2 file error.\n";

// The options that take a value, and where it goes.
const std::pair<const char*, std::optional<std::string> Command::*> valueOptions[] = {
    {"--file", &Command::file},         {"--pdf", &Command::pdf},           {"--printer", &Command::printer},
    {"--csv", &Command::csv},           {"--vcard", &Command::vcard},       {"--encoding", &Command::encoding},
    {"--separator", &Command::separator}, {"--columns", &Command::columns},
    {"--sheet", &Command::sheet},       {"--from", &Command::from},         {"--to", &Command::to},       {"--font-size", &Command::fontSize},
    {"--one", &Command::one},
    {"--plz", &Command::plz},           {"--city", &Command::city},         {"--names", &Command::names},
    {"--envelope", &Command::envelope}, {"--sender", &Command::sender},
};

// Sorts the command line into a Command in one pass from left to right. Options may stand before
// or after the command: "import a.csv --skip-existing" and "--skip-existing import a.csv" give the
// same result. Whether an option suits the command is not looked at here; runCommand and the
// commands themselves do that.
Command parse(int argc, char** argv)
{
    Command command;
    // Counting starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The whole argument has to match, so "--pdf=out.pdf" is not found here and ends as an
        // unknown option; the value is a separate argument.
        const auto valued = std::find_if(std::begin(valueOptions), std::end(valueOptions),
                                         [&argument](const auto& option) { return argument == option.first; });
        if (valued != std::end(valueOptions)) {
            // An empty value names no file, place or choice.
            if (i + 1 >= argc || *argv[i + 1] == '\0')
                throw Failure{BAD_INPUT, argument + " needs a value."};
            // The table holds a pointer to the member that takes the value, so a new option with a
            // value needs a row there and no branch here. Stepping i keeps the value from being
            // read again as an option or a word; it may thus begin with a dash. An option given
            // twice keeps its last value.
            command.*(valued->second) = std::string(argv[++i]);
        } else if (argument == "--help" || argument == "-h") {
            // Only noted: the pass goes on, so an unknown option after --help is still refused.
            command.help = true;
        } else if (argument == "--header") {
            command.header = true;
        } else if (argument == "--bom") {
            command.byteOrderMark = true;
        } else if (argument == "--skip-existing") {
            command.skipExisting = true;
        } else if (argument == "--centred" || argument == "--centered") {
            // Both spellings set the same choice, though the usage text names only the first.
            command.centred = true;
        } else if (argument == "--close-up") {
            command.closeUp = true;
        } else if (argument == "--frame") {
            command.frame = true;
        } else if (argument == "--turned") {
            command.turned = true;
        } else if (argument == "--replace") {
            command.replace = true;
        } else if (argument == "--all") {
            command.all = true;
        } else if (argument == "--keep-incomplete") {
            command.keepIncomplete = true;
        } else if (argument == "--complete") {
            command.complete = true;
        } else if (argument.starts_with("-") && argument != "-") {
            // This test has to follow those for the known options, since it catches whatever else
            // begins with a dash. A lone "-" is let through as an ordinary word. A file to import
            // whose name begins with a dash needs its folder in front, as in ./-list.csv.
            throw Failure{BAD_INPUT, "Unknown option " + argument + ". adressen-tool --help lists the options."};
        } else if (command.name.empty()) {
            // The first word that is not an option is the command, wherever it stands. In "--file
            // a.db labels LABELS39" the path has already been taken by --file, so "labels" becomes
            // the name.
            command.name = argument;
        } else {
            // Kept in the order given; how many are allowed is up to the command. import insists
            // on one, while sheets joins them all into one search.
            command.arguments.push_back(argument);
        }
    }
    return command;
}

// Picks the command by its name and returns the exit code it gives. Options that would have no
// effect on the command are partly refused here, before any command starts. argc and argv are
// handed on to the commands that need the original command line, as print does for its batch run.
int runCommand(const Command& command, int argc, char** argv)
{
    // Comes before the other checks, so that --help works without a command and beside one.
    if (command.help) {
        std::cout << usageText;
        return DONE;
    }
    // A choice of addresses given to another command is an error and not passed over: "import
    // a.csv --city Ulm" would otherwise import the whole file while the user expects a part. The
    // test also comes before the one for a missing command, so "--city Ulm" alone gets this
    // message.
    if ((command.plz || command.city || command.names || command.complete) && command.name != "labels" &&
        command.name != "envelopes" && command.name != "list" && command.name != "export")
        throw Failure{BAD_INPUT, "--plz, --city, --names and --complete choose the addresses of labels, envelopes, "
                                 "list and export only."};
    // Of the commands that print, only labels has a run for a single address.
    if (command.one && command.name != "labels")
        throw Failure{BAD_INPUT, "--one prints one label: it is for labels only."};
    if (command.name == "import")
        return importFile(command);
    if (command.name == "export")
        return exportFile(command);
    // The three share one function, which looks at the name again to choose its report and to
    // check its arguments.
    if (command.name == "labels" || command.name == "list" || command.name == "envelopes")
        return print(command, argc, argv);
    if (command.name == "duplicates")
        return findDuplicates(command, argc, argv);
    if (command.name == "sheets")
        return listSheets(command);
    if (command.name == "create")
        return createAddressFile(command);
    if (command.name == "copy")
        return copyAddresses(command);
    // Told apart from an unknown command, whose message would have no name to show.
    if (command.name.empty())
        throw Failure{BAD_INPUT, "No command given. adressen-tool --help lists them."};
    // Names are compared exactly, so "Import" ends here, although the layouts of labels may be
    // written in either case.
    throw Failure{BAD_INPUT, "Unknown command " + command.name + ". adressen-tool --help lists the commands."};
}

} // namespace

// The one place where a Failure is turned into a message and an exit code. The commands throw it
// from any depth and need not pass error codes back up.
int main(int argc, char** argv)
{
    try {
        // parse runs inside the try as well, since it throws a Failure for an unknown option or a
        // missing value.
        return runCommand(parse(argc, argv), argc, argv);
    } catch (const Failure& failure) {
        // Goes to standard error, so that a script that captures standard output gets results
        // only.
        std::cerr << "adressen-tool: " << failure.message << std::endl;
        // Chosen where the Failure was thrown: 1 for bad input, 2 for a file error.
        return failure.exitCode;
    }
}
