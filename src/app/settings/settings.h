#pragma once
// The user's options and the remembered window state, stored as settings.json
// in the application folder. Every reader loads the current record; every
// writer loads, changes its own keys and saves the whole record.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vurnal::app {

struct Settings {
    int32_t ui_scale_percent = 100;
    int32_t time_sync_mode = 0;
    bool auto_sync_usb = true;
    bool auto_update = true;
    std::string company_name;
    std::string company_addr;
    std::string company_addr2;
    std::string company_tin;
    int32_t identifier_type = 0;
    std::string company_logo;  // file path
    bool count_break = true;
    bool count_remote = true;
    int32_t break_time = 15;
    std::string work_time = "8";
    std::string language;
    int32_t name_order = 0;
    int32_t date_format = 0;
    int32_t min_break_time = 11;
    int32_t max_break_warning = 120;
    bool window_maximized = false;
    uint32_t window_width = 0;
    uint32_t window_height = 0;
    std::map<std::string, std::string> last_dirs;
    bool backup_before_import = true;
    int32_t auto_backup_mode = 1;
    std::string last_auto_backup_date;
    int32_t report_device_type = 562;
    int32_t report_start_year = 0;
    int32_t report_start_month = 0;
    int32_t report_start_day = 0;
    int32_t report_end_year = 0;
    int32_t report_end_month = 0;
    int32_t report_end_day = 0;
    std::vector<int64_t> report_selected_worker_ids;
    std::string last_report_format = "xlsx";
    int32_t pdf_margin_left = 10;
    int32_t pdf_margin_right = 10;
    int32_t pdf_margin_top = 10;
    int32_t pdf_margin_bottom = 10;

    bool operator==(const Settings&) const = default;
};

std::string default_work_time();
std::string default_report_format();

// The default record for a given detected language (nullopt: none found).
Settings settings_default_for(const std::optional<std::string>& detected_language);
// The default record, with the language detected from the system.
Settings settings_default();

// Parses the text of settings.json; the error is the reader's description
// ending with the line and column.
std::variant<Settings, std::string> parse_settings(std::string_view text);
// The compact JSON text of the record, keys in file order.
std::variant<std::string, std::string> settings_to_json(const Settings& s);

// Path of settings.json in the application folder; nullopt without a Documents folder.
std::optional<std::string> settings_path();

// Reads settings.json; never fails (defaults on any problem, logged as stated).
Settings load_settings_from(const std::string& path, const std::function<Settings()>& defaults);
// While the settings writer runs (settings_writer.h), its latest record.
Settings load_settings();
// Writes the whole record (temporary file in the same folder, flush, rename).
// Returns an error text on failure.
std::optional<std::string> save_settings_to(const std::string& path, const Settings& s);
// While the settings writer runs, the record is handed to it and written off
// the caller's thread (a failure is reported through the writer); else as
// save_settings_to.
std::optional<std::string> save_settings(const Settings& s);

// Load, change, save under one process-wide lock, so that two writers never
// overwrite each other's keys. Returns the save error, if any.
std::optional<std::string> update_settings(const std::function<void(Settings&)>& change);

}  // namespace vurnal::app
