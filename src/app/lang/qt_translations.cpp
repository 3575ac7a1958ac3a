/*
 * Switches Qt's built-in texts, the default QLocale and the collation language to one language
 * code. A file-local Installed record keeps the two translators now in force. Each call removes
 * and destroys that pair first, then loads the new pair. Locale and collation change even before a
 * QCoreApplication exists, but translators are installed only once one exists.
 */
#include "qt_translations.h"

#include "common/collation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace vurnal::app {
namespace {

// The translators in force, replaced on a change of language.
struct Installed {
    std::unique_ptr<QTranslator> qt, own;
};

Installed& installed() {
    static Installed i;
    return i;
}

std::unique_ptr<QTranslator> install(const QString& name, const QString& dir) {
    auto t = std::make_unique<QTranslator>();
    // A translator that fails to load or to install is dropped, and its slot stays null until the
    // next change of language.
    if (!t->load(name, dir) || !QCoreApplication::installTranslator(t.get())) return nullptr;
    return t;
}

}  // namespace

void use_language_for_qt(const std::string& code) {
    set_collation_language(code);
    Installed& i = installed();
    for (auto* t : {i.qt.get(), i.own.get()})
        if (t != nullptr) QCoreApplication::removeTranslator(t);
    i.qt.reset();
    i.own.reset();
    const QString lang = QString::fromStdString(code);
    // Sizes and dates in Qt's dialogs in the language's form.
    QLocale::setDefault(QLocale(lang));
    if (QCoreApplication::instance() == nullptr) return;
    i.qt = install(QStringLiteral("qt_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    i.own = install(QStringLiteral("qt_dialogs_") + lang, QStringLiteral(":/i18n"));
}

}  // namespace vurnal::app
