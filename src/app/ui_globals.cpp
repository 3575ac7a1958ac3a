#include "ui_globals.h"

#include "common/log.h"
#include "ui_scale.h"

#include <QDate>
#include <QMetaProperty>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

namespace vurnal::app {
namespace {

constexpr const char* kGlobalsUri = "Vurnal.Globals";

QObject* singleton(QQmlEngine& engine, const char* name) {
    const int id = qmlTypeId(kGlobalsUri, 1, 0, name);
    if (id < 0) return nullptr;
    return engine.singletonInstance<QObject*>(id);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

UiGlobals find_ui_globals(QQmlEngine& engine) {
    // Importing the module registers its types.
    QQmlComponent probe(&engine);
    probe.setData("import QtQml\nimport Vurnal.Globals\nQtObject {}", QUrl());
    if (probe.isError()) {
        vurnal::log::get()->debug("Vurnal.Globals unavailable: {}", probe.errorString().toStdString());
        return {};
    }
    UiGlobals g;
    g.settings = singleton(engine, "SettingsState");
    g.texts = singleton(engine, "UiTexts");
    g.contact = singleton(engine, "CompanyContact");
    g.events = singleton(engine, "EventsState");
    g.reports = singleton(engine, "ReportsState");
    g.app_update = singleton(engine, "AppUpdateState");
    g.device_state = singleton(engine, "DeviceState");
    g.device_panel = singleton(engine, "DevicePanel");
    return g;
}

void set_global(QObject* object, const char* name, const QVariant& value) {
    if (object == nullptr) return;
    if (object->metaObject()->indexOfProperty(name) < 0 && object->metaObject() != &QObject::staticMetaObject)
        vurnal::log::get()->debug("{} has no property {}", object->metaObject()->className(), name);
    object->setProperty(name, value);
}

void set_global_texts(QObject* object, const char* name, const QStringList& texts) {
    if (object == nullptr) return;
    if (QObject* model = object->property(name).value<QObject*>()) {
        if (QMetaObject::invokeMethod(model, "replace", Q_ARG(QStringList, texts))) return;
    }
    object->setProperty(name, texts);
}

void set_global_date(QObject* object, const char* name, const Date& date) {
    if (object == nullptr) return;
    const int index = object->metaObject()->indexOfProperty(name);
    if (index >= 0) {
        const QMetaProperty prop = object->metaObject()->property(index);
        const QMetaType type = prop.metaType();
        if (type == QMetaType::fromType<QDate>()) {
            prop.write(object, QDate(date.year, date.month, date.day));
            return;
        }
        if (const QMetaObject* gadget = type.metaObject(); gadget && !(type.flags() & QMetaType::PointerToQObject)) {
            QVariant value(type);
            void* data = value.data();
            for (auto [field, v] : {std::pair{"day", date.day}, {"month", date.month}, {"year", date.year}}) {
                const int f = gadget->indexOfProperty(field);
                if (f >= 0) gadget->property(f).writeOnGadget(data, v);
            }
            prop.write(object, value);
            return;
        }
    }
    object->setProperty(name, QVariantMap{{"day", date.day}, {"month", date.month}, {"year", date.year}});
}

void copy_settings_to_global(QObject& g, const Settings& s) {
    set_global(&g, "ui_scale_percent", round_ui_scale(s.ui_scale_percent));
    set_global(&g, "time_sync_mode", s.time_sync_mode > 0 ? 1 : 0);
    set_global(&g, "auto_sync_usb", s.auto_sync_usb ? 0 : 1);
    set_global(&g, "auto_update", s.auto_update);
    set_global(&g, "backup_before_import", s.backup_before_import);
    set_global(&g, "auto_backup_mode", s.auto_backup_mode);
    set_global(&g, "company_name", qs(s.company_name));
    set_global(&g, "company_addr", qs(s.company_addr));
    set_global(&g, "company_addr2", qs(s.company_addr2));
    set_global(&g, "company_tin", qs(s.company_tin));
    set_global(&g, "identifier_type", s.identifier_type);
    set_global(&g, "company_logo", QString::fromUtf8(s.company_logo.data(), qsizetype(s.company_logo.size())));
    set_global(&g, "count_break", s.count_break);
    set_global(&g, "count_remote", s.count_remote);
    set_global(&g, "break_time", s.break_time);
    set_global(&g, "min_break_time", s.min_break_time);
    set_global(&g, "max_break_warning", s.max_break_warning);
    set_global(&g, "work_time", qs(s.work_time));
    set_global(&g, "name_order", s.name_order);
    set_global(&g, "date_format", s.date_format);
    set_global(&g, "pdf_margin_left", s.pdf_margin_left);
    set_global(&g, "pdf_margin_right", s.pdf_margin_right);
    set_global(&g, "pdf_margin_top", s.pdf_margin_top);
    set_global(&g, "pdf_margin_bottom", s.pdf_margin_bottom);
}

void copy_language_to_global(QObject& g, const std::vector<LanguageEntry>& languages, const LanguageChoice& choice) {
    QStringList names;
    for (const auto& e : languages) names << qs(e.name);
    set_global_texts(&g, "languages", names);
    set_global(&g, "language_index", choice.index);
    set_global(&g, "language_code", qs(choice.code));
}

}  // namespace vurnal::app
