#include "app_main.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VurnalPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
#ifdef HAVE_VURNAL_WIDGETSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
#endif
#ifdef HAVE_VURNAL_WORKERSPLUGIN
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)
#endif

int main(int argc, char* argv[]) { return vurnal::app::app_main(argc, argv); }
