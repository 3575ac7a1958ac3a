#pragma once
// Start-up's writes into the window's globals: the settings as the settings
// page shows them, the language list, the start values and the date ranges.
#include "lang/language.h"
#include "settings/settings.h"
#include "startup_values.h"

#include <QStringList>

#include <vector>

class QObject;

namespace vurnal::globals {
class SettingsState;
class SharedGlobals;
}  // namespace vurnal::globals
namespace vurnal::window {
class MainWindow;
}

namespace vurnal::app {

// The program's version text, shown in the window title and the contact screen.
inline constexpr const char* kAppVersion = "4.1.22";

// Sets a text list of the texts object by its language-file key: the UI texts
// global's list of that key (an unknown key is logged and changes nothing),
// or on any other object the property of that name.
void set_global_texts(QObject* object, const char* name, const QStringList& texts);

// The settings as the settings page shows them, in the page's order.
void copy_settings_to_global(globals::SettingsState& settings_global, const Settings& s);
// The language list (display names), the chosen index and code.
void copy_language_to_global(globals::SettingsState& settings_global, const std::vector<LanguageEntry>& languages,
                             const LanguageChoice& choice);

// Right after the window is created: its version text, and the status
// block's countdown to the next network search is shown from now on.
void set_window_start_values(window::MainWindow& window, globals::SharedGlobals& g);

// Today into the events global, then the events range and the reports range
// into the range the two pages share (the reports range, written last, is what
// both show), and the saved recorder model code when a range is saved.
void preset_date_ranges(globals::SharedGlobals& g, const DateRanges& ranges, const Date& today);

}  // namespace vurnal::app
