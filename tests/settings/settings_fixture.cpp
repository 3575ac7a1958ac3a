/*
 * Records every signal the settings page raises on SettingsState and AppUpdateState through
 * QuickFixture::record, adding a snapshot of the settings properties as they stood at that moment.
 * The constructor makes the connections once. reset restores a known starting state between tests:
 * the "pl" defaults first, then counts, update state, texts, languages and theme set explicitly.
 * Every recorded call goes through record, which takes the snapshot.
 */
#include "settings_fixture.h"

#include "panel_states.h"
#include "settings/settings.h"
#include "settings_state.h"
#include "shared_globals.h"
#include "ui_globals.h"
#include "ui_texts.h"

using vurnal::globals::AppUpdateState;
using vurnal::globals::SettingsState;

SettingsFixture::SettingsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent)
    : QuickFixture(globals, QStringLiteral(SETTINGS_SHOT_DIR), parent) {
    SettingsState* s = globals->settings_state();
    AppUpdateState* u = globals->app_update_state();
    // plain builds a slot with no arguments that records only the name. Each name passed is a
    // string literal, so the captured pointer stays valid for as long as the connection.
    const auto plain = [this](const char* name) { return [this, name] { record(QLatin1String(name), {}); }; };
    connect(s, &SettingsState::save_settings, this, plain("save_settings"));
    // The four margins are recorded in signal order: left, right, top, bottom.
    connect(s, &SettingsState::save_pdf_margins, this,
            [this](int l, int r, int t, int b) { record(QStringLiteral("save_pdf_margins"), {l, r, t, b}); });
    connect(s, &SettingsState::change_language, this,
            [this](int i) { record(QStringLiteral("change_language"), {i}); });
    connect(s, &SettingsState::settings_action_a, this, plain("settings_action_a"));
    connect(s, &SettingsState::settings_action_b, this, plain("settings_action_b"));
    connect(s, &SettingsState::settings_action_c, this, plain("settings_action_c"));
    connect(s, &SettingsState::export_workers, this, plain("export_workers"));
    connect(s, &SettingsState::import_workers, this, plain("import_workers"));
    connect(s, &SettingsState::import_workers_old, this, plain("import_workers_old"));
    connect(s, &SettingsState::export_logs, this, plain("export_logs"));
    connect(u, &AppUpdateState::check_app_update, this, plain("check_app_update"));
    connect(u, &AppUpdateState::download_app_update, this, plain("download_app_update"));
}

void SettingsFixture::reset() {
    // Values from a fresh "pl" settings file come first; the fields below are not part of that
    // file and are set one by one.
    vurnal::app::copy_settings_to_global(*globals_->settings_state(),
                                         vurnal::app::settings_default_for(std::string("pl")));
    SettingsState* s = globals_->settings_state();
    s->set_margins_flag(false);
    s->set_db_worker_count(0);
    s->set_db_tag_count(0);
    s->set_db_event_count(0);
    s->set_last_event_text(QStringLiteral("\u2014"));
    AppUpdateState* u = globals_->app_update_state();
    u->set_current_version(QStringLiteral("4.1.22"));
    u->set_server_flag(false);
    u->set_update_available(false);
    u->set_server_status_text({});
    u->set_update_service_missing(false);
    u->set_use_debug_build(true);
    u->set_update_flag_a(false);
    // Every UI text is set back to its built-in text, overwriting any texts a test has loaded.
    for (const auto& e : vurnal::globals::ui_text_entries())
        globals_->ui_texts()->setProperty(e.key, QString::fromUtf8(e.text));
    // Index 1 selects Polski, matching the built-in Polish texts.
    set_languages({QStringLiteral("English"), QStringLiteral("Polski")}, 1);
    set_dark(false);
}

void SettingsFixture::set_languages(const QStringList& names, int index) {
    SettingsState* s = globals_->settings_state();
    s->languages()->replace(names);
    s->set_language_index(index);
}

QVariantMap SettingsFixture::snapshot() const {
    const SettingsState* s = globals_->settings_state();
    QVariantMap m;
    // Each value is read through its Qt property name, so the snapshot holds what QML sees. A name
    // with no such property would give an invalid QVariant.
    for (const char* key : {"auto_update", "auto_backup_mode", "auto_sync_usb", "time_sync_mode", "count_break",
                            "break_time", "count_remote", "work_time", "max_break_warning", "min_break_time",
                            "company_name", "company_addr", "company_addr2", "company_tin", "name_order",
                            "date_format", "pdf_margin_left", "pdf_margin_right", "pdf_margin_top",
                            "pdf_margin_bottom", "margins_flag"})
        m.insert(QLatin1String(key), s->property(key));
    return m;
}

void SettingsFixture::record(const QString& name, const QVariantList& args) {
    // The snapshot goes under the "state" key next to the call's name and arguments.
    QuickFixture::record(name, args, {{"state", snapshot()}});
}
