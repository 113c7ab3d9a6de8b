/*
 * Builds the envelopes a chooser can offer, and reads and writes the choices of the last envelope
 * run. The list starts from a fixed table, takes measures from the catalogue's paper sizes where
 * an id matches, and ends with the user's own size. One check decides whether an own size is
 * acceptable, both when the list is built and when a kept choice is read back. Looking up and
 * describing an envelope work on that list's entries alone, without the catalogue or the settings.
 */
#include "runtime/catalogue/envelopes.h"

#include "runtime/catalogue/catalogue.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>

namespace rt {

namespace {
struct Known {
    const char* id;
    const char* name;
    Length shortSide; // as the catalogue gives them: upright
    Length longSide;
    bool us;
};
// The sizes the post knows them by, for a desktop without the catalogue;
// C4 is in no catalogue.
const Known KNOWN[] = {
    {"dl", "DL", Length::millimetres(110), Length::millimetres(220), false},
    {"c6", "C6", Length::millimetres(114), Length::millimetres(162), false},
    {"c5", "C5", Length::millimetres(162), Length::millimetres(229), false},
    {"c4", "C4", Length::millimetres(229), Length::millimetres(324), false},
    {"number10", "#10", Length::thousandthsOfInch(4125), Length::thousandthsOfInch(9500), true},
    {"monarch", "Monarch", Length::thousandthsOfInch(3875), Length::thousandthsOfInch(7500), true},
};

// Reading and writing both go through this path. The generic config folder is used, so the path
// does not depend on the running program's name.
QString settingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("adressen/envelopes.conf"));
}
} // namespace

// A name that is empty or only spaces is refused first, then the size. The sides may come in
// either order: 110 by 220 is judged as 220 across and 110 down.
std::string ownEnvelopeRefusal(const OwnEnvelope& own)
{
    if (own.name.find_first_not_of(' ') == std::string::npos)
        return "Your envelope needs a name.";
    const int across = std::max(own.width, own.height);
    const int down = std::min(own.width, own.height);
    // The limits themselves are allowed: 140 × 90 and 400 × 300 pass, while 135 × 90 fails on its
    // long side.
    if (across < OWN_ENVELOPE_SMALLEST[0] || down < OWN_ENVELOPE_SMALLEST[1] || across > OWN_ENVELOPE_LARGEST[0] ||
        down > OWN_ENVELOPE_LARGEST[1])
        return "An envelope of your own is " + std::to_string(OWN_ENVELOPE_SMALLEST[0]) + " to " +
               std::to_string(OWN_ENVELOPE_LARGEST[0]) + " mm wide and " + std::to_string(OWN_ENVELOPE_SMALLEST[1]) +
               " to " + std::to_string(OWN_ENVELOPE_LARGEST[1]) + " mm high, as the post takes letters.";
    return {};
}

// Asking for the list also reads the catalogue if nothing has done so yet.
std::vector<Envelope> envelopes(const std::optional<OwnEnvelope>& own)
{
    const std::vector<PaperSize>& papers = catalogue().papers();
    std::vector<Envelope> list;
    for (const Known& known : KNOWN) {
        Length shortSide = known.shortSide;
        Length longSide = known.longSide;
        // Ids must match exactly, case included. With no matching paper the table's measures stay.
        for (const PaperSize& paper : papers)
            if (paper.id == known.id) {
                // The paper may be given upright or lying, so its sides are sorted here. DL, 110
                // by 220, goes into the list as 220 wide and 110 high.
                shortSide = std::min(paper.width, paper.height);
                longSide = std::max(paper.width, paper.height);
            }
        list.push_back({known.id, known.name, longSide, shortSide, known.us, false});
    }
    // An own size that is refused is left out without a word; a caller that wants the reason asks
    // ownEnvelopeRefusal itself.
    if (own && ownEnvelopeRefusal(*own).empty())
        list.push_back({"own", own->name, Length::millimetres(std::max(own->width, own->height)),
                        Length::millimetres(std::min(own->width, own->height)), false, true});
    return list;
}

// Only a whole id or name matches, and the first match wins. An own size named "DL" therefore
// yields the post's DL, since the own size stands last; its id "own" still finds it.
std::optional<Envelope> findEnvelope(const std::vector<Envelope>& among, const std::string& name)
{
    const std::string wanted = foldedCase(name);
    for (const Envelope& envelope : among)
        if (foldedCase(envelope.id) == wanted || foldedCase(envelope.name) == wanted)
            return envelope;
    return std::nullopt;
}

std::string envelopeSize(const Envelope& envelope)
{
    char text[64];
    // %g drops trailing zeros, so #10 reads "9.5 × 4.125 in". Millimetres are first rounded to one
    // decimal: 110.04 becomes 110.
    if (envelope.us)
        std::snprintf(text, sizeof text, "%g × %g in", envelope.width.raw() / double(Length::PER_INCH),
                      envelope.height.raw() / double(Length::PER_INCH));
    else
        std::snprintf(text, sizeof text, "%g × %g mm", std::round(envelope.width.inMillimetres() * 10) / 10,
                      std::round(envelope.height.inMillimetres() * 10) / 10);
    return text;
}

// Without a settings file this gives the defaults. The envelope's id is passed on as stored, so
// looking it up may find nothing.
KeptEnvelopeChoice keptEnvelopeChoice()
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    KeptEnvelopeChoice choice;
    choice.envelope = settings.value(QStringLiteral("envelope"), QStringLiteral("dl")).toString().toStdString();
    choice.sender = settings.value(QStringLiteral("sender")).toString().toStdString();
    choice.senderShown = settings.value(QStringLiteral("senderShown"), false).toBool();
    // Text that is no number reads as 0, which falls outside 10 to 12 and leaves the default of
    // 11.
    const int size = settings.value(QStringLiteral("fontSize"), choice.fontSize).toInt();
    if (size >= SMALLEST_ENVELOPE_FONT && size <= LARGEST_ENVELOPE_FONT)
        choice.fontSize = size;
    // The name's key tells whether an own size was kept. A missing width or height reads as 0 and
    // is refused below.
    if (settings.contains(QStringLiteral("own/name"))) {
        OwnEnvelope own{settings.value(QStringLiteral("own/name")).toString().toStdString(),
                        settings.value(QStringLiteral("own/width")).toInt(),
                        settings.value(QStringLiteral("own/height")).toInt()};
        if (ownEnvelopeRefusal(own).empty())
            choice.own = own;
    }
    return choice;
}

void keepEnvelopeChoice(const KeptEnvelopeChoice& choice)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("envelope"), QString::fromStdString(choice.envelope));
    settings.setValue(QStringLiteral("sender"), QString::fromStdString(choice.sender));
    settings.setValue(QStringLiteral("senderShown"), choice.senderShown);
    settings.setValue(QStringLiteral("fontSize"), choice.fontSize);
    if (choice.own) {
        settings.setValue(QStringLiteral("own/name"), QString::fromStdString(choice.own->name));
        settings.setValue(QStringLiteral("own/width"), choice.own->width);
        settings.setValue(QStringLiteral("own/height"), choice.own->height);
    } else {
        // Removes the whole group, name and both measures; otherwise an earlier own size would
        // come back at the next reading.
        settings.remove(QStringLiteral("own"));
    }
    settings.sync();
}

} // namespace rt
