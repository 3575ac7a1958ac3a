/*
 * Handles the settings form: saving it, switching the language, applying the UI scale, and
 * reporting the settings writer's failures. The save and the language change each read the form
 * from SettingsState into a SettingsForm. They lay it over freshly loaded settings with
 * apply_settings_form and write the result through store, which skips the write when nothing
 * changed and the file exists. The handler object remembers the name order and date format last
 * sent to the database worker, so SetNameOrder goes out only when one of them changes.
 * connect_settings_handlers keeps the handler alive through the shared_ptr copied into each
 * lambda.
 */
#include "settings_handlers.h"

#include "file_choices.h"

#include "db_sink.h"

#include "common/log.h"
#include "common/process_values.h"
#include "lang/language.h"
#include "lang/qt_translations.h"
#include "settings_state.h"
#include "settings_text_filters.h"
#include "shared_globals.h"
#include "ui_scale.h"
#include "window/main_window.h"
#include "window_placement.h"

#include <QThread>
#include <QWindow>

#include <filesystem>

namespace vurnal::handlers {
namespace {

// Company name and address lines keep at most this many allowed characters. The tax id keeps 10
// digits when identifier_type is 1, and otherwise up to 32 characters of any kind.
constexpr int kCompanyTextLimit = 48;
constexpr int kTinDigits = 10;
constexpr int kTinChars = 32;

std::string s(const QString& q) { return q.toStdString(); }

// Writes the record when it differs from the one loaded, or when there is no
// settings file yet; returns the save error.
std::optional<std::string> store(const app::Settings& loaded, const app::Settings& next) {
    // Equal settings skip the write only when the path is known and the file exists. A failing
    // exists check (set in ec) returns false, so the file is written.
    if (next == loaded) {
        std::error_code ec;
        const auto path = app::settings_path();
        if (path && std::filesystem::exists(*path, ec)) return std::nullopt;
    }
    return app::save_settings(next);
}

}  // namespace

SettingsForm read_settings_form(const globals::SettingsState& st) {
    SettingsForm f;
    f.auto_update = st.auto_update();
    f.company_name = s(st.company_name());
    f.company_addr = s(st.company_addr());
    f.company_addr2 = s(st.company_addr2());
    f.company_tin = s(st.company_tin());
    f.identifier_type = st.identifier_type();
    f.company_logo = s(st.company_logo());
    f.count_break = st.count_break();
    f.count_remote = st.count_remote();
    f.break_time = st.break_time();
    f.work_time = s(st.work_time());
    f.min_break_time = st.min_break_time();
    f.max_break_warning = st.max_break_warning();
    f.name_order = st.name_order();
    f.date_format = st.date_format();
    f.backup_before_import = st.backup_before_import();
    f.auto_backup_mode = st.auto_backup_mode();
    return f;
}

void apply_settings_form(app::Settings& s, const SettingsForm& f) {
    s.company_name = f.company_name;
    s.company_addr = f.company_addr;
    s.company_addr2 = f.company_addr2;
    s.company_tin = f.company_tin;
    s.identifier_type = f.identifier_type;
    s.company_logo = f.company_logo;
    s.count_break = f.count_break;
    s.count_remote = f.count_remote;
    s.break_time = f.break_time;
    s.work_time = f.work_time;
    s.language = f.language;
    s.min_break_time = f.min_break_time;
    s.max_break_warning = f.max_break_warning;
    s.name_order = f.name_order;
    s.date_format = f.date_format;
    s.backup_before_import = f.backup_before_import;
    s.auto_backup_mode = f.auto_backup_mode;
    s.auto_update = f.auto_update;
}

app::Settings copy_settings_with_form(const SettingsForm& form) {
    // The settings are read from disk on every call, so keys outside the form keep their stored
    // values.
    app::Settings s = app::load_settings();
    apply_settings_form(s, form);
    return s;
}

std::string language_code_at(const std::string& lang_dir, int index) {
    // The folder's language list is read again on every call.
    const auto languages = app::list_languages_in(lang_dir);
    if (index < 0 || static_cast<size_t>(index) >= languages.size()) return "pl";
    return languages[static_cast<size_t>(index)].code;
}

SettingsHandlers::SettingsHandlers(globals::SharedGlobals* globals, window::MainWindow* window,
                                   Sender<db::DbCommand> db, std::string lang_dir)
    : globals_(globals), window_(window), db_(std::move(db)), lang_dir_(std::move(lang_dir)) {
    // Starting from the current order and format means a first save that changes neither sends no
    // command.
    if (auto* st = state()) sent_name_order_ = st->name_order();
    sent_date_format_ = process_values().date_format.load(std::memory_order_relaxed);
}

globals::SettingsState* SettingsHandlers::state() const { return globals_ ? globals_->settings_state() : nullptr; }

void SettingsHandlers::save_settings_handler() {
    auto* st = state();
    if (!st) return;
    SettingsForm form = read_settings_form(*st);
    // The language code comes from the selected index, not from the stored code.
    form.language = language_code_at(lang_dir_, st->language_index());

    // The form shows what is stored.
    const QString name = keep_name_chars(st->company_name(), kCompanyTextLimit);
    const QString addr = keep_address_chars(st->company_addr(), kCompanyTextLimit);
    const QString addr2 = keep_address_chars(st->company_addr2(), kCompanyTextLimit);
    // For example, with identifier_type 1, "12-34 5" becomes "12345". With any other type, only
    // the length is cut.
    const QString tin = form.identifier_type == 1 ? keep_digits(st->company_tin(), kTinDigits)
                                                  : take_chars(st->company_tin(), kTinChars);
    // Each field is set only when filtering changed it, so untouched fields are left as they are.
    if (name != st->company_name()) st->set_company_name(name);
    if (addr != st->company_addr()) st->set_company_addr(addr);
    if (addr2 != st->company_addr2()) st->set_company_addr2(addr2);
    if (tin != st->company_tin()) st->set_company_tin(tin);
    form.company_name = s(name);
    form.company_addr = s(addr);
    form.company_addr2 = s(addr2);
    form.company_tin = s(tin);

    const app::Settings loaded = app::load_settings();
    app::Settings next = loaded;
    apply_settings_form(next, form);
    // Choice 0 of the time sync box is "off"; choice 0 of the USB box is "on".
    next.time_sync_mode = st->time_sync_mode() > 0 ? 1 : 0;
    next.auto_sync_usb = st->auto_sync_usb() == 0;
    // The process-wide values change even if the file write below fails.
    process_values().time_sync_mode.store(next.time_sync_mode == 1, std::memory_order_relaxed);
    process_values().auto_sync_usb.store(next.auto_sync_usb, std::memory_order_relaxed);

    if (auto err = store(loaded, next)) vurnal::log::get()->error("Błąd zapisu ustawień: {}", *err);

    // The worker rebuilds and posts every list on SetNameOrder, and the lists
    // write their dates in the process-wide format: it is sent only when the
    // name order or the date format differs from the one the lists were last
    // built with.
    process_values().date_format.store(form.date_format, std::memory_order_relaxed);
    if (sent_name_order_ != form.name_order || sent_date_format_ != form.date_format) {
        // A true result from send is treated as a closed channel. The remembered values then stay
        // old, so the next save sends again.
        if (db_.send(db::DbCommand{db::SetNameOrder{form.name_order}})) {
            vurnal::log::get()->error("Błąd wysyłania SetNameOrder: {}", kChannelClosedText);
        } else {
            sent_name_order_ = form.name_order;
            sent_date_format_ = form.date_format;
        }
    }
}

void SettingsHandlers::change_language_handler(int index) {
    auto* st = state();
    if (!st) return;
    const std::string code = language_code_at(lang_dir_, index);
    if (auto* texts = globals_->ui_texts()) app::load_language_from(lang_dir_, code, *texts);
    app::use_language_for_qt(code);
    st->set_language_index(index);
    st->set_language_code(QString::fromStdString(code));

    SettingsForm form = read_settings_form(*st);
    form.language = code;
    const app::Settings loaded = app::load_settings();
    app::Settings next = loaded;
    apply_settings_form(next, form);
    if (auto err = store(loaded, next)) vurnal::log::get()->error("Błąd zapisu ustawień: {}", *err);
}

void SettingsHandlers::ui_scale_handler(int percent) {
    if (!window_ || !window_->alive()) return;
    QObject* root = window_->root();
    // The scale is applied only on the root object's thread; from any other thread the call
    // returns without a change.
    if (QThread::currentThread() != root->thread()) return;
    auto* st = state();
    if (!st) return;

    const app::Settings loaded = app::load_settings();
    app::Settings next = loaded;
    // The rounded percentage is the one stored, shown in the form and applied to the window.
    const int32_t p = app::round_ui_scale(percent);
    next.ui_scale_percent = p;
    st->set_ui_scale_percent(p);
    // The scale is applied only when the root is a QWindow; the settings are stored either way.
    if (auto* w = qobject_cast<QWindow*>(root)) app::apply_ui_scale(*w, p);
    if (auto err = store(loaded, next)) vurnal::log::get()->error("Nie udało się zapisać skali interfejsu: {}", *err);
}

app::SettingsWriter::FailureReport settings_failure_report(UiHandle ui, globals::SettingsState& settings,
                                                           window::MainWindow& window) {
    // QPointers let the posted call see whether the state or the window was destroyed first.
    // Without the state nothing is shown, and a gone window is passed as null.
    return [ui, st = QPointer<globals::SettingsState>(&settings),
            w = QPointer<window::MainWindow>(&window)](std::string error) {
        post_to_ui(ui, [st, w, error](QObject&) {
            if (st) show_file_failure(*st, w.data(), FileFailure::SettingsNotSaved, error);
        });
    };
}

std::shared_ptr<SettingsHandlers> connect_settings_handlers(globals::SharedGlobals& globals,
                                                            window::MainWindow& window, Sender<db::DbCommand> db,
                                                            std::string lang_dir) {
    auto h = std::make_shared<SettingsHandlers>(&globals, &window, std::move(db), std::move(lang_dir));
    auto* st = globals.settings_state();
    QObject::connect(st, &globals::SettingsState::save_settings, st, [h] { h->save_settings_handler(); });
    QObject::connect(st, &globals::SettingsState::change_language, st, [h](int i) { h->change_language_handler(i); });
    QObject::connect(st, &globals::SettingsState::set_ui_scale, st, [h](int p) { h->ui_scale_handler(p); });
    // The margins skip the handler and the unchanged-settings check and go straight to
    // save_pdf_margins.
    QObject::connect(st, &globals::SettingsState::save_pdf_margins, st,
                     [](int left, int right, int top, int bottom) { app::save_pdf_margins(left, right, top, bottom); });
    return h;
}

}  // namespace vurnal::handlers
