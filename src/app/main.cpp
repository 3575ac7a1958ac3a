/*
 * Program entry point: links the statically built QML plugins so that their modules resolve at run
 * time, then hands control to app_main.
 */
#include "app_main.h"

#include <QtQml/qqmlextensionplugin.h>

// The first two plugins are always imported; each other one only when its HAVE_ macro is defined
// at build time.
Q_IMPORT_QML_PLUGIN(VurnalPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
#ifdef HAVE_VURNAL_WIDGETSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
#endif
#ifdef HAVE_VURNAL_WORKERSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)
#endif
#ifdef HAVE_VURNAL_EVENTSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_EventsPlugin)
#endif
#ifdef HAVE_VURNAL_SETTINGSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_SettingsPlugin)
#endif
#ifdef HAVE_VURNAL_TAGSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_TagsPlugin)
#endif
#ifdef HAVE_VURNAL_DEVICESPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_DevicesPlugin)
#endif
#ifdef HAVE_VURNAL_REPORTSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_ReportsPlugin)
#endif

int main(int argc, char* argv[]) { return vurnal::app::app_main(argc, argv); }
