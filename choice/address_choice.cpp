/*
 * Turns text into the ends of an AddressChoice, checks a choice and puts it into words. The two
 * read functions split and trim a range, problemWith finds ends that are missing, too long or
 * reversed, and describe lists the parts that are set. A pair of ends left empty passes the check
 * and is not mentioned.
 */
#include "choice/address_choice.h"

#include "data/adr.h"
#include "runtime/files/keyed_file.h"
#include "runtime/text/fixed_text.h"
#include "runtime/text/utf8.h"

namespace choice {

namespace {

constexpr const char* DASH = "\u2013"; // between the ends of a range

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string joined(const std::string& a, const std::string& b)
{
    return a.empty() ? b : a + ", " + b;
}

// Whether a name range holds no name: its start comes after every name
// that begins with its end.
bool reversedNames(const std::string& from, const std::string& to)
{
    if (rt::compareByKey(data::ADR.KEY_NAME, from, to) <= 0)
        return false;
    const std::u32string start = rt::toCodePoints(from);
    const std::u32string end = rt::toCodePoints(to);
    // A start that sorts later and is shorter than the end cannot begin with it.
    if (start.size() < end.size())
        return true;
    // From "Maier" to "M" is cut to "M", equal to the end, so the range holds names; from "Na" to
    // "M" gives "N" and is reversed. Cutting by code points keeps an umlaut whole.
    return rt::compareByKey(data::ADR.KEY_NAME, rt::toUtf8(start.substr(0, end.size())), to) != 0;
}

} // namespace

std::string describe(const AddressChoice& chosen)
{
    std::string words;
    if (!chosen.plzFrom.empty() || !chosen.plzTo.empty())
        words = joined(words, "PLZ " + chosen.plzFrom + DASH + chosen.plzTo);
    if (!chosen.city.empty())
        words = joined(words, "Ort " + chosen.city);
    if (!chosen.namesFrom.empty() || !chosen.namesTo.empty())
        words = joined(words, "Namen " + chosen.namesFrom + DASH + chosen.namesTo);
    if (chosen.complete)
        words = joined(words, "with name, street and city");
    return words;
}

// Empty means no problem; otherwise the first one found is told.
std::string problemWith(const AddressChoice& chosen)
{
    if (chosen.plzFrom.empty() != chosen.plzTo.empty())
        return "A range of postal codes needs both its first and its last postal code.";
    if (rt::toCodePoints(chosen.plzFrom).size() > 5 || rt::toCodePoints(chosen.plzTo).size() > 5)
        return "A postal code has at most 5 characters.";
    // Compared as the field compares its texts: padded to its five characters.
    if (!chosen.plzFrom.empty() && rt::Text<5>(chosen.plzFrom).padded() > rt::Text<5>(chosen.plzTo).padded())
        return "The postal codes " + chosen.plzFrom + " to " + chosen.plzTo + " are reversed: they hold no address.";
    if (chosen.namesFrom.empty() != chosen.namesTo.empty())
        return "A range of names needs both its first and its last name.";
    if (!chosen.namesFrom.empty() && reversedNames(chosen.namesFrom, chosen.namesTo))
        return "The names " + chosen.namesFrom + " to " + chosen.namesTo + " are reversed: they hold no address.";
    return {};
}

bool readPlzRange(std::string_view text, AddressChoice& into)
{
    const size_t dash = text.find('-');
    // Exactly one hyphen is accepted, so "10115-10999-1" is refused before into is changed.
    if (dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos)
        return false;
    into.plzFrom = trimmed(text.substr(0, dash));
    into.plzTo = trimmed(text.substr(dash + 1));
    // On false the ends are already stored: "10115-" leaves plzFrom set and plzTo empty.
    return !into.plzFrom.empty() && !into.plzTo.empty();
}

bool readNameRange(std::string_view text, AddressChoice& into)
{
    // Split at two dots, so a hyphen may stand inside a name.
    const size_t dots = text.find("..");
    if (dots == std::string_view::npos)
        return false;
    into.namesFrom = trimmed(text.substr(0, dots));
    into.namesTo = trimmed(text.substr(dots + 2));
    return !into.namesFrom.empty() && !into.namesTo.empty();
}

} // namespace choice
