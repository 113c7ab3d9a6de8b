/*
 * Carries the choices of the last sheet run to and from an INI file in the user's config folder.
 * The reading and the writing function share the path and must use the same keys, as a key missing
 * on reading silently gives its default. Neither checks the values against the catalogue, so a
 * kept sheet name may match no product.
 */
#include "runtime/catalogue/kept_choice.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace rt {

namespace {
QString settingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("adressen/labels-on-sheet.conf"));
}
} // namespace

KeptSheetChoice keptSheetChoice()
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    KeptSheetChoice choice;
    choice.sheet = settings.value(QStringLiteral("sheet")).toString().toStdString();
    choice.centred = settings.value(QStringLiteral("centred"), false).toBool();
    choice.closeUp = settings.value(QStringLiteral("closeUp"), false).toBool();
    choice.framed = settings.value(QStringLiteral("framed"), false).toBool();
    // A missing or unreadable size gives 0, which stands for the proposed size.
    choice.fontSize = settings.value(QStringLiteral("fontSize"), 0).toInt();
    // A list of one name may come back from the INI file as a plain string; toStringList turns
    // that into a list of one.
    for (const QString& sheet : settings.value(QStringLiteral("turned")).toStringList())
        choice.turnedSheets.push_back(sheet.toStdString());
    return choice;
}

void keepSheetChoice(const KeptSheetChoice& choice)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("sheet"), QString::fromStdString(choice.sheet));
    settings.setValue(QStringLiteral("centred"), choice.centred);
    settings.setValue(QStringLiteral("closeUp"), choice.closeUp);
    settings.setValue(QStringLiteral("framed"), choice.framed);
    settings.setValue(QStringLiteral("fontSize"), choice.fontSize);
    QStringList turned;
    for (const std::string& sheet : choice.turnedSheets)
        turned.push_back(QString::fromStdString(sheet));
    // A missing key reads back as an empty list, and removing it clears the names of earlier runs.
    if (turned.isEmpty())
        settings.remove(QStringLiteral("turned"));
    else
        settings.setValue(QStringLiteral("turned"), turned);
    settings.sync();
}

} // namespace rt
