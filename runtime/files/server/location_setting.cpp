// Where the address file is, as the configuration says: `location` in the
// group [file] of adressen.conf, the user's (~/.config/adressen/) before
// the system's (/etc/xdg/adressen/), so that an administrator sets it for
// every user.

#include "runtime/files/server/server_files.h"

#include <QSettings>

namespace rt::files::server {

const std::string& configuredLocation()
{
    static const std::string location = [] {
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "adressen", "adressen");
        // A value with commas, unquoted, reads as a list of its pieces.
        const QVariant value = settings.value("file/location");
        const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(',')
                                                                      : value.toString();
        return text.trimmed().toStdString();
    }();
    return location;
}

} // namespace rt::files::server
