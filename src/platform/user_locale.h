#pragma once
// The user's locale name in the form "de-AT" (language, hyphen, region).
#include <optional>
#include <string>

namespace vurnal::platform {

// From LC_ALL, LC_MESSAGES or LANG (first one set), else the system locale;
// nullopt for the C/POSIX locale or when nothing is known.
std::optional<std::string> user_locale_name();

// "de_AT.UTF-8@euro" -> "de-AT"; nullopt for "", "C" and "POSIX".
std::optional<std::string> locale_name_from_posix(const std::string& value);

}  // namespace vurnal::platform
