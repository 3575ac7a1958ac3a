/*
 * Copies start-up values into the window's globals. Settings and the language list go to the
 * settings global, the version text and countdown flag go to the window, and today and the saved
 * range go to the events global. Each function only writes and none reads back, so calling one
 * again overwrites what it set before. Text lists go to the UI texts global by list index, or to
 * any other object as a property named after the key.
 */
#include "ui_globals.h"

#include "common/log.h"
#include "events_state.h"
#include "settings_state.h"
#include "shared_globals.h"
#include "ui_scale.h"
#include "ui_texts.h"
#include "window/main_window.h"

#include <QObject>

namespace vurnal::app {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Builds the CalendarDate by brace order: day, month, year.
globals::CalendarDate calendar(const Date& d) { return {d.day, d.month, d.year}; }

}  // namespace

void set_global_texts(QObject* object, const char* name, const QStringList& texts) {
    // A null object is ignored without a log entry, unlike an unknown list key on the UI texts
    // global.
    if (object == nullptr) return;
    if (auto* ui_texts = qobject_cast<globals::UiTexts*>(object)) {
        // Maps the language-file key to a list slot; a negative index means the key is unknown.
        const int index = globals::UiTexts::list_index(name);
        if (index < 0) {
            vurnal::log::get()->error("UiTexts has no text list {}", name);
            return;
        }
        ui_texts->set_list(index, texts);
        return;
    }
    // Any other object takes the list as the property named after the key.
    object->setProperty(name, texts);
}

void copy_settings_to_global(globals::SettingsState& g, const Settings& s) {
    // The stored percent is clamped and rounded before the page shows it, e.g. 123 shows as 120
    // and 200 as 150.
    g.set_ui_scale_percent(round_ui_scale(s.ui_scale_percent));
    // Any positive mode becomes 1; zero or a negative mode becomes 0.
    g.set_time_sync_mode(s.time_sync_mode > 0 ? 1 : 0);
    g.set_auto_sync_usb(s.auto_sync_usb ? 0 : 1);
    g.set_auto_update(s.auto_update);
    g.set_backup_before_import(s.backup_before_import);
    g.set_auto_backup_mode(s.auto_backup_mode);
    g.set_company_name(qs(s.company_name));
    g.set_company_addr(qs(s.company_addr));
    g.set_company_addr2(qs(s.company_addr2));
    g.set_company_tin(qs(s.company_tin));
    g.set_identifier_type(s.identifier_type);
    // Bytes that are not UTF-8 become U+FFFD.
    g.set_company_logo(QString::fromUtf8(s.company_logo.data(), qsizetype(s.company_logo.size())));
    g.set_count_break(s.count_break);
    g.set_count_remote(s.count_remote);
    g.set_break_time(s.break_time);
    g.set_min_break_time(s.min_break_time);
    g.set_max_break_warning(s.max_break_warning);
    g.set_work_time(qs(s.work_time));
    g.set_name_order(s.name_order);
    g.set_date_format(s.date_format);
    g.set_pdf_margin_left(s.pdf_margin_left);
    g.set_pdf_margin_right(s.pdf_margin_right);
    g.set_pdf_margin_top(s.pdf_margin_top);
    g.set_pdf_margin_bottom(s.pdf_margin_bottom);
}

void copy_language_to_global(globals::SettingsState& g, const std::vector<LanguageEntry>& languages,
                             const LanguageChoice& choice) {
    QStringList names;
    for (const auto& e : languages) names << qs(e.name);
    // The list is replaced before the index is set, so the index refers to the new names.
    g.languages()->replace(names);
    g.set_language_index(choice.index);
    g.set_language_code(qs(choice.code));
}

void set_window_start_values(window::MainWindow& window, globals::SharedGlobals& g) {
    window.set_app_version(QString::fromLatin1(kAppVersion));
    g.device_state()->set_show_scan_countdown(true);
}

void preset_date_ranges(globals::SharedGlobals& g, const DateRanges& ranges, const Date& today) {
    globals::EventsState& events = *g.events_state();
    // Today is written field by field before the range.
    events.set_today_year(today.year);
    events.set_today_month(today.month);
    events.set_today_day(today.day);
    // The events and reports pages share one range: the saved one, else the
    // previous month (date_ranges).
    events.set_start_date(calendar(ranges.from));
    events.set_end_date(calendar(ranges.to));
    // Without a saved model the device type code keeps its current value.
    if (ranges.report_device_type) events.set_device_type_code(*ranges.report_device_type);
}

}  // namespace vurnal::app
