// A table of files as spreadsheets, phones and mail programs write them,
// each imported into a real address file: what is stored, or which message
// refuses the file with nothing stored.

#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

namespace exchange_testing {
namespace {

struct ImportCase {
    std::string label;
    std::string bytes;
    std::vector<data::AdrRecord> stored; // in name order; empty: refused
    std::string refusal = {};            // a part of the message
};

void PrintTo(const ImportCase& c, std::ostream* out)
{
    *out << c.label;
}

const std::string name300 = std::string(300, 'x');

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
     {record("Müller; Hans", "", "Hauptstr. 1, Hinterhaus", "", "Bad \"Nord\"")}},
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
    {"not CSV at all", "Dear Sir or Madam\nI write to you about the meeting\n", {}, "neither CSV nor vCard"},
    {"a binary file", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), {}, "binary"},
    {"an empty file", "", {}, "empty"},
    {"only a byte order mark and blank lines", "\xEF\xBB\xBF\r\n\r\n", {}, "empty"},
    {"a quoted field that is not closed", "Name;Ort\nMia;Mainz\n\"Nina;Neuss\n", {}, "line 3 is not closed"},
    {"no column for the name", "Street;City\nWeg 1;Ulm\n", {}, "No column holds the name"},
    {"a header row and nothing under it", "Name;Ort\n", {}, "no address"},
    {"a vCard that is cut off", "BEGIN:VCARD\nVERSION:3.0\nFN:Otto\n", {}, "no END:VCARD"},
};

class ImportTable : public ExchangeTest, public testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTable, StoresWhatTheFileHoldsOrRefusesIt)
{
    const ImportCase& c = GetParam();
    // An address of the file's own, which a refused import leaves alone.
    const data::AdrRecord before = record("Aaron Abel", "", "Am Anfang 1", "12345", "Aachen");
    openFileWith({before});
    std::vector<data::AdrRecord> expected = c.stored;
    try {
        const exchange::Source source = exchange::readSource(c.bytes);
        ASSERT_TRUE(c.refusal.empty()) << "not refused";
        const exchange::ImportResult result = exchange::importAddresses(source.addresses);
        EXPECT_FALSE(result.failed) << result.message;
        EXPECT_EQ(result.added, static_cast<long>(c.stored.size()));
    } catch (const exchange::RefusedFile& refused) {
        ASSERT_FALSE(c.refusal.empty()) << refused.message;
        EXPECT_NE(refused.message.find(c.refusal), std::string::npos) << refused.message;
    }
    expected.insert(expected.begin(), before);
    EXPECT_EQ(stored(), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, ImportTable, testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char c : info.param.label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
});

} // namespace
} // namespace exchange_testing
