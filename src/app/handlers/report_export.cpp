/*
 * Builds report-generation commands for the database from the events, reports and settings
 * globals. report_options takes the date range and the limits, file_options takes the formatting
 * settings, and ask_target runs the save dialog and fills in the path, format and kind.
 * export_report sends one GenerateReportFile for a named worker. export_report_combined sends
 * either one GenerateReportCombined or one GenerateReportFile per chosen worker. Nothing is sent
 * when a date does not convert or the dialog is cancelled.
 */
#include "report_export.h"

#include "common/log.h"
#include "db_command_port.h"
#include "events_state.h"
#include "file_choices.h"
#include "filter_state.h"
#include "import_export_handlers.h"
#include "list_models.h"
#include "report/export_names.h"
#include "reports_state.h"
#include "settings/settings.h"
#include "settings_state.h"
#include "shared_globals.h"

#include <filesystem>

namespace vurnal::handlers {
namespace {

const std::vector<app::FileFilter>& report_filters() {
    static const std::vector<app::FileFilter> filters = {{"Arkusz kalkulacyjny Excel", {"xlsx"}},
                                                         {"Dokument PDF", {"pdf"}},
                                                         {"Plik CSV", {"csv"}}};
    return filters;
}

// Everything of the file but its path and kind, as the settings tabs show it now.
db::ReportFileOptions file_options(const globals::SettingsState& s) {
    db::ReportFileOptions f;
    f.option_a = s.count_break();
    f.option_b = s.count_remote();
    f.option_number = s.break_time();
    f.margin_left = s.pdf_margin_left();
    f.margin_right = s.pdf_margin_right();
    f.margin_top = s.pdf_margin_top();
    f.margin_bottom = s.pdf_margin_bottom();
    // The stored logo name is relative to the application folder.
    f.header = {s.company_name().toStdString(), s.company_addr().toStdString(), s.company_addr2().toStdString(),
                s.company_tin().toStdString(), company_logo_path(s.company_logo().toStdString()).value_or("")};
    return f;
}

// The save dialog on the report key; the kind is read after it closed.
std::optional<std::string> ask_target(globals::SharedGlobals& g, const std::string& default_name,
                                      db::ReportFileOptions& file) {
    // The dialog starts on the last report format kept in the stored settings.
    const std::string extension = app::load_settings().last_report_format;
    auto path = app::save_file_dialog(default_name, report_filters(), extension, "export_report");
    // report_kind is filled in even when the dialog is cancelled.
    file.report_kind = g.reports_state()->report_type();
    if (!path) return std::nullopt;
    file.path = *path;
    std::string ext = std::filesystem::path(*path).extension().string();
    // For example, "r.xlsx" gives "xlsx", and a path without an extension gives an empty format.
    file.format = ext.size() > 1 ? ext.substr(1) : std::string();
    return path;
}

}  // namespace

std::vector<ChosenWorker> chosen_workers(const QList<int>& flags, const globals::SharedGlobals& g) {
    const QStringList& names = g.events_state()->worker_names()->rows();
    const QList<int>& ids = g.reports_state()->worker_ids()->rows();
    std::vector<ChosenWorker> out;
    // flags, worker names and worker ids share one index, and only a flag equal to 1 selects a
    // worker. A missing id reads as -1, and a negative id becomes no id. For example, flags
    // [0,1,1] with ids [4,7] give index 1 with id 7 and index 2 with no id.
    for (qsizetype i = 0; i < flags.size(); ++i) {
        if (flags[i] != 1) continue;
        const int id = ids.value(i, -1);
        out.push_back({names.value(i).toStdString(), id >= 0 ? std::optional<int64_t>(id) : std::nullopt});
    }
    return out;
}

std::vector<ChosenWorker> chosen_workers(const globals::SharedGlobals& g) {
    return chosen_workers(g.events_state()->selected_workers()->rows(), g);
}

std::optional<db::ReportOptions> report_options(const globals::SharedGlobals& g) {
    const auto* ev = g.events_state();
    const auto from = to_ymd(ev->start_date());
    const auto to = to_ymd(ev->end_date());
    // If either date fails to convert, no options are made, and the export functions return
    // without a dialog.
    if (!from || !to) return std::nullopt;
    const ReportLimits limits = report_limits(*g.settings_state());
    db::ReportOptions o;
    o.scheme = ev->device_type_code();
    o.start = *from;
    o.end = *to;
    o.break_warning_minutes = limits.break_warning_minutes;
    o.work_limit = limits.max_work;
    o.second_limit = limits.min_rest;
    return o;
}

void export_report(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const std::string& worker) {
    const auto options = report_options(g);
    if (!options) return;
    db::ReportFileOptions file = file_options(*g.settings_state());
    const std::string name = report::single_report_name(worker, options->start, options->end);
    vurnal::log::get()->info("Generate report for employee: {}", worker);
    if (!ask_target(g, name, file)) return;
    // The selected worker by id: another worker of the same name is not meant.
    const auto chosen = chosen_workers(g);
    // For example, two selected workers, or one selected worker of another name, send the report
    // by name with no id.
    const auto id = chosen.size() == 1 && chosen.front().name == worker ? chosen.front().id : std::nullopt;
    send_db_command(db, db::GenerateReportFile{*options, std::move(file), worker, id});
}

void export_report_combined(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QList<int>& flags,
                            bool combined) {
    const auto options = report_options(g);
    if (!options) return;
    const std::vector<ChosenWorker> workers = chosen_workers(flags, g);
    std::vector<std::string> names;
    for (const auto& c : workers) names.push_back(c.name);
    db::ReportFileOptions file = file_options(*g.settings_state());
    if (combined) {
        if (!ask_target(g, report::combined_report_name(options->start, options->end), file)) return;
        std::vector<std::optional<int64_t>> ids;
        // names and ids keep the workers' order, with one entry for each worker.
        for (const auto& c : workers) ids.push_back(c.id);
        send_db_command(db, db::GenerateReportCombined{*options, std::move(file), names, std::move(ids)});
        return;
    }
    const auto chosen = ask_target(g, report::separate_report_name(options->start, options->end), file);
    if (!chosen) return;
    // The chosen path is the base from which one target per worker is derived.
    const auto targets = report::separate_report_targets(*chosen, names, options->start, options->end);
    // The loop stops at the shorter of names and targets. Each worker gets a copy of the file
    // options, with its own path and the format taken from its target's extension.
    for (size_t i = 0; i < names.size() && i < targets.size(); ++i) {
        db::ReportFileOptions one = file;
        one.path = targets[i].string();
        const std::string ext = targets[i].extension().string();
        one.format = ext.size() > 1 ? ext.substr(1) : std::string();
        send_db_command(db, db::GenerateReportFile{*options, std::move(one), names[i], workers[i].id});
    }
}

}  // namespace vurnal::handlers
