/*
 * Reduces a POSIX locale string to a language-region name, reading the environment in POSIX
 * priority before Qt's system locale.
 */
#include "user_locale.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>

namespace vurnal::platform {

std::optional<std::string> locale_name_from_posix(const std::string& value) {
    // Without "." or "@" find gives npos and the whole value is kept.
    std::string name = value.substr(0, value.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::optional<std::string> user_locale_name() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first non-empty variable decides alone: LC_ALL=C gives nullopt without consulting
        // LANG.
        if (v != nullptr && *v != '\0') return locale_name_from_posix(v);
    }
    QString name = QLocale::system().name();
    return locale_name_from_posix(name.toStdString());
}

}  // namespace vurnal::platform
