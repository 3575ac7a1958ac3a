#pragma once
// The window's global objects as start-up reaches them, and the copies of the
// settings, texts and contact details into them by property name.
#include "lang/language.h"
#include "settings/settings.h"
#include "startup_values.h"

#include <QStringList>
#include <QVariant>

#include <vector>

class QObject;
class QQmlEngine;

namespace vurnal::app {

struct UiGlobals {
    QObject* settings = nullptr;      // SettingsState
    QObject* texts = nullptr;         // UiTexts
    QObject* contact = nullptr;       // CompanyContact
    QObject* events = nullptr;        // EventsState
    QObject* reports = nullptr;       // ReportsState
    QObject* app_update = nullptr;    // AppUpdateState
    QObject* device_state = nullptr;  // DeviceState
    QObject* device_panel = nullptr;  // DevicePanel
};

// Looks the singletons of the module "Vurnal.Globals" up; missing ones stay null.
UiGlobals find_ui_globals(QQmlEngine& engine);

// Sets a property when the object exists (undeclared names become dynamic properties).
void set_global(QObject* object, const char* name, const QVariant& value);
// Sets a list of texts: replaces the rows of a list model the object owns
// under that name, else sets the property to the list.
void set_global_texts(QObject* object, const char* name, const QStringList& texts);
// Sets a {day, month, year} date, in the form the property is declared with.
void set_global_date(QObject* object, const char* name, const Date& date);

// The settings as the settings page shows them, in the page's order.
void copy_settings_to_global(QObject& settings_global, const Settings& s);
// The language list (display names), the chosen index and code.
void copy_language_to_global(QObject& settings_global, const std::vector<LanguageEntry>& languages,
                             const LanguageChoice& choice);

}  // namespace vurnal::app
