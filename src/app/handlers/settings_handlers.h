#pragma once
// The settings form's handlers: the form saved to settings.json, the language
// switched, the UI scale applied. UI thread only.
#include "common/channel.h"
#include "db/commands.h"
#include "common/post.h"
#include "settings/settings.h"
#include "settings/settings_writer.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

namespace vurnal::globals {
class SettingsState;
class SharedGlobals;
}  // namespace vurnal::globals
namespace vurnal::window {
class MainWindow;
}

namespace vurnal::handlers {

// The form values that the save and the language change store.
struct SettingsForm {
    std::string company_name, company_addr, company_addr2, company_tin;
    int32_t identifier_type = 0;
    std::string company_logo;
    bool count_break = false, count_remote = false;
    int32_t break_time = 0;
    std::string work_time;
    std::string language;
    int32_t min_break_time = 0, max_break_warning = 0, name_order = 0, date_format = 0;
    bool backup_before_import = false;
    int32_t auto_backup_mode = 0;
    bool auto_update = false;
};

// The form's values as they stand (the language is left empty).
SettingsForm read_settings_form(const globals::SettingsState& state);
// Replaces the form's keys in `s`; every other key keeps its value.
void apply_settings_form(app::Settings& s, const SettingsForm& form);
// The stored settings with the form's keys replaced.
app::Settings copy_settings_with_form(const SettingsForm& form);

// The language code at the index in the language folder's list; "pl" outside it.
std::string language_code_at(const std::string& lang_dir, int index);

class SettingsHandlers {
public:
    SettingsHandlers(globals::SharedGlobals* globals, window::MainWindow* window, Sender<db::DbCommand> db,
                     std::string lang_dir);

    // Filters the company texts, stores the form and the process-wide values,
    // and tells the database worker a changed name order or date format (it
    // then posts its lists again, their names and dates written anew).
    // settings.json is written only when its content changes (or when it does
    // not exist yet).
    void save_settings_handler();
    void change_language_handler(int index);
    void ui_scale_handler(int percent);

private:
    globals::SettingsState* state() const;

    QPointer<globals::SharedGlobals> globals_;
    QPointer<window::MainWindow> window_;
    Sender<db::DbCommand> db_;
    std::string lang_dir_;
    // The name order the database worker was last told, and the date format
    // its lists were last built with.
    std::optional<int32_t> sent_name_order_;
    std::optional<int32_t> sent_date_format_;
};

// The settings writer's failure report: the error goes to the UI thread
// through the posting helper and shows the file failure popup ("not saved").
app::SettingsWriter::FailureReport settings_failure_report(UiHandle ui, globals::SettingsState& settings,
                                                           window::MainWindow& window);

// Connects `save_settings`, `change_language` and `set_ui_scale` of the
// settings global. Start-up calls it after it has filled the settings global
// and sent the stored name order; that order counts as already sent. The
// handlers live as long as the settings global.
std::shared_ptr<SettingsHandlers> connect_settings_handlers(globals::SharedGlobals& globals,
                                                            window::MainWindow& window, Sender<db::DbCommand> db,
                                                            std::string lang_dir);

}  // namespace vurnal::handlers
