// A table of files as spreadsheets, phones and mail programs write them,
// each imported into a real address file: what is stored, or which message
// refuses the file with nothing stored.

#include "runtime/text/utf8.h"
#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

namespace exchange_testing {
namespace {

// The test decides which outcome to expect from refusal alone, not from an empty stored list. A
// case for a refused file must therefore fill refusal, and a case for an accepted file must leave
// it empty.
struct ImportCase {
    // The label also becomes the test's name once everything but letters and digits is dropped, so
    // two labels must still differ after that.
    std::string label;
    // Raw bytes in whatever encoding the case is about, zero bytes included. The PNG case passes
    // its length of 16, because a string built from the bare literal would end at the first zero
    // byte.
    std::string bytes;
    // Compared element by element with the file read back, so the order is that of the names and
    // not of the input: Zoe Zander comes first in the first case's bytes and last in its list.
    std::vector<data::AdrRecord> stored; // in name order; empty: refused
    std::string refusal = {};            // a part of the message
};

// GoogleTest finds this by the namespace of ImportCase, so the two must stay together. Without it
// a failure would print the object as raw bytes instead of its label.
void PrintTo(const ImportCase& c, std::ostream* out)
{
    *out << c.label;
}

// Far longer than the name field: the case that uses it expects the first 40 characters back. It
// has to stand above the cases, because objects at namespace scope in one file are initialised in
// the order they are written.
const std::string name300 = std::string(300, 'x');

// UTF-8 as UTF-16 with its mark, as spreadsheets save "Unicode text".
std::string utf16(const std::string& utf8, bool bigEndian)
{
    // Neither mark holds a zero byte, so the plain literals are complete here; the zero bytes of
    // the text itself are added further down.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Decoded first, because UTF-16 units do not line up with UTF-8 bytes: the two bytes C3 BC
    // become the single unit 00FC, written FC 00 in little-endian.
    const std::u32string chars = rt::toCodePoints(utf8);
    // Appends one 16-bit unit. The value must be below 0x10000, since the casts to char would lose
    // any higher bits.
    const auto unit = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        // The braces make a string of exactly two characters, so a zero byte survives: N becomes
        // 4E 00 in little-endian and 00 4E in big-endian.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    for (const char32_t c : chars) {
        // A character above 0xFFFF does not fit one unit and is split into a high and a low
        // surrogate, in that order in both byte orders. For U+1F600 the rest is 0xF600, whose
        // upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

// Shared by the case with a UTF-8 mark and the one in UTF-16, so both must give the same two
// records. The cards have no ADR, so only the names are stored.
const std::string twoCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Alt\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bert Brandt\r\nEND:VCARD\r\n";

// The arguments of record are name, addition line, street, postal code and city, as the case
// without a header row shows. Literals are broken after an escape such as \x9F when a letter like
// e follows, because the compiler would otherwise read that letter as another hex digit.
const std::vector<ImportCase> cases = {
    {"comma, English headings, UTF-8",
     "Name,Street,Postal code,City\r\nZoe Zander,Hauptstr. 1,10115,Berlin\r\nAnna Arndt,Weg 2,80331,M\xC3\xBCnchen\r\n",
     {record("Anna Arndt", "", "Weg 2", "80331", "München"), record("Zoe Zander", "", "Hauptstr. 1", "10115", "Berlin")}},
    {"semicolon, German headings, UTF-8 with BOM",
     "\xEF\xBB\xBFName;Zusatz;Stra\xC3\x9F" "e;PLZ;Ort\n\xC3\x96zt\xC3\xBCrk;c/o M\xC3\xBCller;Ring 3;01067;Dresden\n",
     {record("Öztürk", "c/o Müller", "Ring 3", "01067", "Dresden")}},
    {"tab, no header row: the record's order",
     "Bert Bauer\tHinterhaus\tGasse 4\t50667\tK\xC3\xB6ln\n",
     {record("Bert Bauer", "Hinterhaus", "Gasse 4", "50667", "Köln")}},
    {"Windows-1252: umlauts and the letters of 0x80 to 0x9F",
     "Name;Ort\r\nJ\xFCrgen \x8A" "koda;K\xF6ln \x80\r\n",
     {record("Jürgen Škoda", "", "", "", "Köln €")}},
    {"ISO-8859-15: the euro sign at 0xA4",
     "Name;Ort\nM\xFCller \xA4;Gie\xDF" "en\n",
     {record("Müller €", "", "", "", "Gießen")}},
    {"quoted fields with separators, quotes and line breaks inside",
     "Name;Strasse;Ort\n\"M\xC3\xBCller; Hans\";\"Hauptstr. 1\nHinterhaus\";\"Bad \"\"Nord\"\"\"\n",
     {record("Müller; Hans", "Hinterhaus", "Hauptstr. 1", "", "Bad \"Nord\"")}},
    {"unquoted values: blanks around them dropped, a quote inside kept, a tab a blank",
     "Name;Zusatz;Strasse;Ort\n  O\"Neil  ;c/o\tBerta; \"Weg\" 1 ; Bad Nord  \n",
     {record("O\"Neil", "c/o Berta", "Weg 1", "", "Bad Nord")}},
    {"missing columns stay blank",
     "Name,City\nCarl Claus,Bonn\n",
     {record("Carl Claus", "", "", "", "Bonn")}},
    {"extra columns are left out",
     "Name,Telefon,Ort,E-Mail,PLZ\nDora Dahl,0228 123,Bonn,d@example.org,53111\n",
     {record("Dora Dahl", "", "", "53111", "Bonn")}},
    {"first and last name make the name",
     "Vorname;Nachname;Ort\nEva;Ernst;Essen\n",
     {record("Eva Ernst", "", "", "", "Essen")}},
    {"empty lines and lines of separators are left out",
     "Name;Ort\n\n;;\nFritz Frey;Fulda\n\r\n\n",
     {record("Fritz Frey", "", "", "", "Fulda")}},
    {"a 300-character name is cut to the field's width",
     "Name,Ort\n" + name300 + ",Gera\n",
     {record(std::string(40, 'x'), "", "", "", "Gera")}},
    {"vCard 3.0: FN, ADR, a folded line",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Hahn;Hanna;;;\r\nFN:Hanna Hahn\r\nADR;TYPE=HOME:;Aufgang B;Lange Stra\xC3\x9F" "e 1\r\n 2;Hamburg;;20095;Germany\r\nEND:VCARD\r\n",
     {record("Hanna Hahn", "Aufgang B", "Lange Straße 12", "20095", "Hamburg")}},
    {"vCard 4.0: the preferred ADR; escaped commas",
     "BEGIN:VCARD\nVERSION:4.0\nFN:Ida Illig\\, Dr.\nADR:;;Alter Weg 1;Ilm;;99326;\nADR;PREF=1:;;Neuer Weg 2;Jena;;07743;\nEND:VCARD\n",
     {record("Ida Illig, Dr.", "", "Neuer Weg 2", "07743", "Jena")}},
    {"vCard 3.0: N without FN, ORG as the addition line",
     "BEGIN:VCARD\nVERSION:3.0\nN:Jung;Jan;;Dr.;\nORG:Jung GmbH\nADR:;;Markt 1;Jena;;07743;\nEND:VCARD\n",
     {record("Dr. Jan Jung", "Jung GmbH", "Markt 1", "07743", "Jena")}},
    {"vCard 2.1: quoted-printable in ISO-8859-1 with a soft line break",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Karl K=F6=\r\nhler\r\n"
     "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Stra=C3=9Fe 5;L=C3=BCbeck;;23552;\r\nEND:VCARD\r\n",
     {record("Karl Köhler", "", "Straße 5", "23552", "Lübeck")}},
    {"vCard 2.1: quoted-printable without CHARSET, in UTF-8 and in Windows-1252",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;QUOTED-PRINTABLE:J=C3=B6rg\r\nADR;QUOTED-PRINTABLE:;;;K=F6ln;;50667;\r\nEND:VCARD\r\n",
     {record("Jörg", "", "", "50667", "Köln")}},
    {"two vCards, one without a name",
     "BEGIN:VCARD\nVERSION:3.0\nFN:Lea Lang\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nTEL:123\nEND:VCARD\n",
     {record("Lea Lang")}},
    {"values that look like SQL or commands are stored as written",
     "Name;Ort\n\"Robert'); DROP TABLE ADR;--\";$(rm -rf ~)\n",
     {record("Robert'); DROP TABLE ADR;--", "", "", "", "$(rm -rf ~)")}},
    {"vCard with a byte order mark: the first card is kept",
     "\xEF\xBB\xBF" + twoCards,
     {record("Anna Alt"), record("Bert Brandt")}},
    {"vCard: a value ending in = is not quoted-printable when its parameters do not say so",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna Quoted-Printable=\r\nADR:;;Weg 1;Ulm;;89073;\r\nEND:VCARD\r\n",
     {record("Anna Quoted-Printable=", "", "Weg 1", "89073", "Ulm")}},
    {"vCard: the word in a parameter's value does not make it quoted-printable",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;X-NOTE=\"QUOTED-PRINTABLE\":Eva=\r\nADR:;;Weg 2;Ulm;;89073;\r\nEND:VCARD\r\n",
     {record("Eva=", "", "Weg 2", "89073", "Ulm")}},
    {"vCard 2.1: quoted-printable with soft breaks over three lines",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=\r\n=B6ne=\r\nberg\r\n"
     "ADR;HOME:;;Weg 3;Ulm;;89073;\r\nEND:VCARD\r\n",
     {record("Gröneberg", "", "Weg 3", "89073", "Ulm")}},
    {"U+FEFF at the start of a value is a character of it, in CSV and in vCard",
     "Name;Ort\n\xEF\xBB\xBF" "Anna;Ulm\n\xEF\xBB\xBF;Bonn\n",
     {record("\xEF\xBB\xBF", "", "", "", "Bonn"), record("\xEF\xBB\xBF" "Anna", "", "", "", "Ulm")}},
    {"vCard: a name that is only U+FEFF",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xEF\xBB\xBF\r\nADR:;;;Ulm;;;\r\nEND:VCARD\r\n",
     {record("\xEF\xBB\xBF", "", "", "", "Ulm")}},
    {"UTF-16 little-endian with its mark, tab between fields",
     utf16("Name\tStra\xC3\x9F" "e\tPLZ\tOrt\r\nJ\xC3\xBCrgen \xF0\x9F\x98\x80\tRing 1\t01067\tDresden\r\n", false),
     {record("Jürgen \xF0\x9F\x98\x80", "", "Ring 1", "01067", "Dresden")}},
    {"UTF-16 big-endian with its mark, semicolons",
     utf16("Name;Ort\nM\xC3\xBCller;K\xC3\xB6ln\n", true),
     {record("Müller", "", "", "", "Köln")}},
    {"vCard in UTF-16",
     utf16(twoCards, false),
     {record("Anna Alt"), record("Bert Brandt")}},
    {"a house-number column is joined onto the street",
     "Name;Stra\xC3\x9F" "e;Hausnummer;PLZ;Ort\nAnna;Schlo\xC3\x9Fstra\xC3\x9F" "e;12;01067;Dresden\nBert;Ring;;01067;Dresden\n",
     {record("Anna", "", "Schloßstraße 12", "01067", "Dresden"), record("Bert", "", "Ring", "01067", "Dresden")}},
    {"house number headed Hausnr., Nr. and house number",
     "Name,Street,Nr.,City\nAnna,Weg,3a,Ulm\n",
     {record("Anna", "", "Weg 3a", "", "Ulm")}},
    {"house number headed house number",
     "Name;Street;House number;Hausnr.\nAnna;Weg;7;8\n",
     {record("Anna", "", "Weg 7")}},
    {"a company without a person is the name, with one it is the addition line",
     "Vorname;Nachname;Firma;Ort\n;;M\xC3\xBCller GmbH;Ulm\nEva;Ernst;Ernst AG;Essen\n",
     {record("Eva Ernst", "Ernst AG", "", "", "Essen"), record("Müller GmbH", "", "", "", "Ulm")}},
    {"Company and Organisation headings",
     "Company,City\nAcme Ltd,Leeds\n",
     {record("Acme Ltd", "", "", "", "Leeds")}},
    {"a combined PLZ Ort column is split after its code",
     "Name;PLZ Ort\nAnna;01067 Dresden\nBert;1010 Wien\nCarl;Berlin\nDora;12345\n",
     {record("Anna", "", "", "01067", "Dresden"), record("Bert", "", "", "1010", "Wien"),
      record("Carl", "", "", "", "Berlin"), record("Dora", "", "", "12345", "")}},
    {"PLZ/Ort and Postleitzahl und Ort headings",
     "Name;PLZ/Ort;Postleitzahl und Ort\nAnna;89073 Ulm;\n",
     {record("Anna", "", "", "89073", "Ulm")}},
    {"not CSV at all", "Dear Sir or Madam\nI write to you about the meeting\n", {}, "neither CSV nor vCard"},
    {"a binary file", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), {}, "binary"},
    {"an empty file", "", {}, "empty"},
    {"only a byte order mark and blank lines", "\xEF\xBB\xBF\r\n\r\n", {}, "empty"},
    {"a quoted field that is not closed", "Name;Ort\nMia;Mainz\n\"Nina;Neuss\n", {}, "line 3 is not closed"},
    {"no column for the name", "Street;City\nWeg 1;Ulm\n", {}, "No column holds the name"},
    {"a header row and nothing under it", "Name;Ort\n", {}, "no address"},
    {"a vCard that is cut off", "BEGIN:VCARD\nVERSION:3.0\nFN:Otto\n", {}, "no END:VCARD"},
};

// GetParam comes from the second base; opening the address file and reading it back come from the
// first.
class ImportTable : public ExchangeTest, public testing::WithParamInterface<ImportCase> {};

// Both outcomes end in the same comparison of the whole file. The first case expects Aaron Abel,
// Anna Arndt and Zoe Zander; a refused file expects Aaron Abel alone.
TEST_P(ImportTable, StoresWhatTheFileHoldsOrRefusesIt)
{
    const ImportCase& c = GetParam();
    // An address of the file's own, which a refused import leaves alone.
    const data::AdrRecord before = record("Aaron Abel", "", "Am Anfang 1", "12345", "Aachen");
    // importAddresses is handed addresses but no file, so the address file has to be open before
    // it is called.
    openFileWith({before});
    std::vector<data::AdrRecord> expected = c.stored;
    try {
        const exchange::Source source = exchange::readSource(c.bytes);
        // A refusal has to come from readSource: if that returns for a file that should be
        // refused, this line ends the test before anything is imported.
        ASSERT_TRUE(c.refusal.empty()) << "not refused";
        const exchange::ImportResult result = exchange::importAddresses(source.addresses);
        // Not fatal, so that the count and the stored records are reported as well.
        EXPECT_FALSE(result.failed) << result.message;
        // Counts records stored, not entries in the file: two cards of which one has no name give
        // 1.
        EXPECT_EQ(result.added, static_cast<long>(c.stored.size()));
    } catch (const exchange::RefusedFile& refused) {
        // This check is needed before the search below, because an empty text is found in every
        // message and an unexpected refusal would pass.
        ASSERT_FALSE(c.refusal.empty()) << refused.message;
        EXPECT_NE(refused.message.find(c.refusal), std::string::npos) << refused.message;
    }
    // Aaron Abel sorts before every name in the table, so the front is the right place. A new case
    // needs a name that sorts after it.
    expected.insert(expected.begin(), before);
    EXPECT_EQ(stored(), expected);
}

// GoogleTest rejects names that are empty, repeated or contain blanks or punctuation, hence the
// filter: "a binary file" becomes abinaryfile.
INSTANTIATE_TEST_SUITE_P(Files, ImportTable, testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char c : info.param.label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
});

} // namespace
} // namespace exchange_testing
