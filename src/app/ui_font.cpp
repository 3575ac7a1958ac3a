/*
 * Switches the application's default font family to the interface font when the font database
 * lists it; otherwise it logs a warning and leaves the system default.
 */
#include "ui_font.h"

#include "common/log.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace vurnal::app {

void use_ui_font() {
    const QString family = QString::fromLatin1(kUiFontFamily);
    if (!QFontDatabase::families().contains(family)) {
        vurnal::log::get()->warn("Brak czcionki {} — używana jest czcionka domyślna systemu", kUiFontFamily);
        return;
    }
    QFont font = QGuiApplication::font();
    font.setFamilies({family});
    QGuiApplication::setFont(font);
}

}  // namespace vurnal::app
