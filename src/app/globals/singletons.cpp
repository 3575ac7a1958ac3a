// QML singleton factories: every global is handed to QML as the instance
// owned by the process's SharedGlobals, never a copy.
#include <QJSEngine>
#include <QQmlEngine>

#include "shared_globals.h"

namespace vurnal::globals {

namespace {

SharedGlobals& globals_for(QQmlEngine* engine) {
    if (SharedGlobals* current = SharedGlobals::current()) return *current;
    // Nothing was built before the engine (tests of single components): the
    // engine gets its own globals, freed with it.
    auto* globals = new SharedGlobals(engine);
    globals->setParent(engine);
    return *globals;
}

template <class T>
T* hand_to_qml(T* global) {
    QJSEngine::setObjectOwnership(global, QJSEngine::CppOwnership);
    return global;
}

}  // namespace

#define VURNAL_DEFINE_CREATE(Class, accessor)                             \
    Class* Class::create(QQmlEngine* engine, QJSEngine*) {                \
        return hand_to_qml(globals_for(engine).accessor());               \
    }

VURNAL_DEFINE_CREATE(CompanyContact, company_contact)
VURNAL_DEFINE_CREATE(DeviceState, device_state)
VURNAL_DEFINE_CREATE(ReportsState, reports_state)
VURNAL_DEFINE_CREATE(EventsState, events_state)
VURNAL_DEFINE_CREATE(DevicePanel, device_panel)
VURNAL_DEFINE_CREATE(ReaderConsent, reader_consent)
VURNAL_DEFINE_CREATE(SettingsState, settings_state)
VURNAL_DEFINE_CREATE(TagsState, tags_state)
VURNAL_DEFINE_CREATE(UiTexts, ui_texts)
VURNAL_DEFINE_CREATE(AppUpdateState, app_update_state)
VURNAL_DEFINE_CREATE(NewTagState, new_tag_state)
VURNAL_DEFINE_CREATE(WorkersState, workers_state)
VURNAL_DEFINE_CREATE(Theme, theme)
VURNAL_DEFINE_CREATE(ThemeMode, theme_mode)
VURNAL_DEFINE_CREATE(StyleConstants, style_constants)

}  // namespace vurnal::globals
