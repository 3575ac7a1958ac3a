/*
 * Turns the reports page's signals into database commands and changes to the shared events and
 * reports state. Each handler reads that state through SharedGlobals: the worker names, the
 * selection flags that run parallel to them, the worker ids, the date range and the scheme code.
 * The table, the recorder-model check and the exports go out on the Sender as commands. The saved
 * selection in settings is guarded by worker_selection_restored. Restoring sets it once the stored
 * ids are applied or match nobody listed, and a user choice also sets it. Until then save_filters
 * leaves the stored ids alone. connect_report_handlers wires all of this, and its lambdas hold the
 * address of the globals.
 */
#include "report_handlers.h"

#include "common/log.h"
#include "db_command_port.h"
#include "events_state.h"
#include "filter_state.h"
#include "list_models.h"
#include "report_export.h"
#include "reports_state.h"
#include "settings/settings.h"
#include "shared_globals.h"

#include <algorithm>

namespace vurnal::handlers {
namespace {

using globals::ReportsState;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The events page's selected names, which selected_names works out from the selection's flags and
// the listed names together.
std::vector<std::string> selected(const globals::SharedGlobals& g) {
    const auto* ev = g.events_state();
    return selected_names(ev->selected_workers()->rows(), ev->worker_names()->rows());
}

// Only the two dates are written; this step asks for no table and no check.
void set_range(globals::SharedGlobals& g, const DateRange& r) {
    g.events_state()->set_start_date(r.from);
    g.events_state()->set_end_date(r.to);
}

// Count, first name and summary of a chosen selection.
void show_selection(globals::SharedGlobals& g, const std::vector<std::string>& names) {
    // The count follows the names given. The first name becomes the report worker name, or an
    // empty text when nobody is chosen.
    g.events_state()->set_selected_worker_count(static_cast<int>(names.size()));
    g.reports_state()->set_report_worker_name(names.empty() ? QString() : q(names.front()));
    g.events_state()->set_selection_text(selection_summary(g, names));
}

}  // namespace

void generate_report_table(globals::SharedGlobals& g, const Sender<db::DbCommand>& db) {
    auto* reports = g.reports_state();
    // The workers come from the selection's flags, not from a name kept
    // beside them: the table always shows the workers the page names.
    const std::vector<ChosenWorker> chosen = chosen_workers(g);
    const auto options = report_options(g);
    // Exactly one worker whose name is not blank after trimming. A single worker named " " gives
    // false, and since the size is under 2, the table is emptied.
    const bool one_named = chosen.size() == 1 && !q(chosen.front().name).trimmed().isEmpty();
    // A range that is not made of calendar dates, or no usable worker, clears the table. The
    // selected row is reset to -1 so that no old index points into the empty rows.
    if (!options || (chosen.size() < 2 && !one_named)) {
        // Nothing to ask for: no rows of an earlier choice stay on show.
        reports->report_rows()->replace({});
        reports->set_selected_report_row(-1);
        return;
    }
    // Names and ids are pushed in the same order, so worker_ids[i] belongs to workers[i], and a
    // worker without an id adds nullopt. Blank names are not filtered out here.
    if (chosen.size() >= 2) {
        db::GenerateReportTableMulti cmd{*options, {}, {}};
        for (const auto& c : chosen) {
            cmd.workers.push_back(c.name);
            cmd.worker_ids.push_back(c.id);
        }
        send_db_command(db, std::move(cmd));
        return;
    }
    // One named worker: the single-worker command carries its name and its id, which may be
    // absent.
    send_db_command(db, db::GenerateReportTable{*options, chosen.front().name, chosen.front().id});
}

namespace {

// CheckDeviceTypes for the range and these workers; nothing for nobody or a
// range that is not made of calendar dates.
void send_device_type_check(globals::SharedGlobals& g, const Sender<db::DbCommand>& db,
                            std::vector<std::string> names) {
    const auto* ev = g.events_state();
    // to_ymd yields an optional. If either date fails, or there are no names, no command is sent.
    const auto from = to_ymd(ev->start_date()), to = to_ymd(ev->end_date());
    if (!from || !to || names.empty()) return;
    send_db_command(db, db::CheckDeviceTypes{*from, *to, std::move(names)});
}

}  // namespace

void check_device_types(globals::SharedGlobals& g, const Sender<db::DbCommand>& db) {
    send_device_type_check(g, db, selected(g));
}

void check_device_types_for(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QVariant& flags,
                            const QVariant& names) {
    // When `names` does not yield a list, the page's own worker names are used. When `flags` does
    // not yield one, the empty flag list selects nobody, so no check is sent.
    const QStringList listed = names_of(names).value_or(g.events_state()->worker_names()->rows());
    send_device_type_check(g, db, selected_names(flags_of(flags).value_or(QList<int>()), listed));
}

void adjust_report_range(globals::SharedGlobals& g, const Sender<db::DbCommand>& db) {
    // The range is fitted first, so the check asks about the adjusted dates.
    fit_range_to_calendar(*g.events_state());
    check_device_types(g, db);
}

void report_option_changed(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, bool typed) {
    // Typed maps to 563 and anything else to 562. The code is set before the table is asked for
    // again.
    g.events_state()->set_device_type_code(typed ? 563 : 562);
    generate_report_table(g, db);
}

void save_filters(globals::SharedGlobals& g) {
    // What a database refresh writes into the selection is not the user's choice.
    if (applying_worker_list()) return;
    // Ids come from the reports state and flags from the events state. The two lists are matched
    // by position.
    const auto* ev = g.events_state();
    const QList<int>& ids = g.reports_state()->worker_ids()->rows();
    const QList<int>& flags = ev->selected_workers()->rows();
    std::vector<int64_t> chosen;
    // Only the common length of both lists is walked, and negative ids are skipped. For example,
    // ids {4,-1,9} with flags {1,1,0} give chosen {4}.
    for (qsizetype i = 0; i < std::min(ids.size(), flags.size()); ++i)
        if (flags[i] == 1 && ids[i] >= 0) chosen.push_back(ids[i]);
    // A saved selection not yet applied is kept for the list that can show it.
    const bool keep_saved_selection = !g.reports_state()->worker_selection_restored();
    const int device_type = ev->device_type_code();
    const CalendarDate from = ev->start_date(), to = ev->end_date();
    const auto err = app::update_settings([&](app::Settings& s) {
        s.report_device_type = device_type;
        s.report_start_year = from.year;
        s.report_start_month = from.month;
        s.report_start_day = from.day;
        s.report_end_year = to.year;
        s.report_end_month = to.month;
        s.report_end_day = to.day;
        // The dates and the model code are always written; the worker ids are written only once
        // the saved selection is settled.
        if (!keep_saved_selection) s.report_selected_worker_ids = chosen;
    });
    // A failed write is only logged; the in-memory state stays as it is.
    if (err) vurnal::log::get()->error("Błąd zapisu filtrów Zdarzenia/Raporty: {}", *err);
}

void apply_worker_selection(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QList<int>& flags) {
    g.reports_state()->set_worker_selection_restored(true);  // the user's choice replaces the saved one
    auto names = selected_names(flags, g.events_state()->worker_names()->rows());
    show_selection(g, names);
    // Signals rather than direct calls, so every handler connected to them runs, the events page's
    // table included. The check is sent last, for the same names.
    Q_EMIT g.events_state()->generate_event_table();
    Q_EMIT g.reports_state()->generate_report_table();
    Q_EMIT g.reports_state()->save_filters();
    send_device_type_check(g, db, std::move(names));
}

void select_all_workers(globals::SharedGlobals& g, bool all) {
    auto* ev = g.events_state();
    const int m = ev->worker_names()->count();
    // The flags are sized to the names count, all 1 or all 0. Unlike apply_worker_selection, this
    // sets no summary text and asks for no table.
    ev->selected_workers()->replace(QList<int>(m, all ? 1 : 0));
    ev->set_selected_worker_count(all ? m : 0);
    g.reports_state()->set_worker_selection_restored(true);
    Q_EMIT g.reports_state()->save_filters();
}

void restore_worker_selection(globals::SharedGlobals& g) {
    auto* reports = g.reports_state();
    const app::Settings s = app::load_settings();
    const auto& saved = s.report_selected_worker_ids;
    // Nothing saved means there is nothing to wait for, so the selection counts as restored at
    // once.
    if (saved.empty()) {
        reports->set_worker_selection_restored(true);
        return;
    }
    auto* ev = g.events_state();
    const QList<int> ids = reports->worker_ids()->rows();
    const QStringList& names = ev->worker_names()->rows();
    QList<int> flags(ids.size(), 0);
    std::vector<std::string> chosen;
    bool unresolved = false;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        unresolved = unresolved || ids[i] < 0;
        // A row is chosen when its id is known and appears in the saved ids. For example, saved
        // {4,9} over ids {4,-1,7} gives flags {1,0,0}.
        if (ids[i] < 0 || std::find(saved.begin(), saved.end(), int64_t{ids[i]}) == saved.end()) continue;
        flags[i] = 1;
        // value(i) gives an empty name when the names list is shorter than the ids list.
        chosen.push_back(names.value(i).toStdString());
    }
    if (chosen.empty()) {
        // Names without an id (a list in another name order than the window's,
        // as the first one after start can be) leave the saved selection for
        // the next list; ids that name nobody listed are done with.
        if (!unresolved && !ids.isEmpty()) reports->set_worker_selection_restored(true);
        return;
    }
    // The selection is marked restored before the flags are replaced, so save_filters from here on
    // stores the user's ids.
    reports->set_worker_selection_restored(true);
    ev->selected_workers()->replace(flags);
    show_selection(g, chosen);
    Q_EMIT ev->generate_event_table();
    Q_EMIT g.reports_state()->generate_report_table();
}

void connect_report_handlers(globals::SharedGlobals& g, Sender<db::DbCommand> db) {
    auto* r = g.reports_state();
    auto* gp = &g;
    // Each lambda holds the Sender by value and the globals by address.
    QObject::connect(r, &ReportsState::generate_report_table, r, [gp, db] { generate_report_table(*gp, db); });
    QObject::connect(r, &ReportsState::check_device_types, r, [gp, db] { check_device_types(*gp, db); });
    QObject::connect(r, &ReportsState::check_device_types_for, r, [gp, db](const QVariant& flags, const QVariant& names) {
        check_device_types_for(*gp, db, flags, names);
    });
    QObject::connect(r, &ReportsState::adjust_report_range, r, [gp, db] { adjust_report_range(*gp, db); });
    QObject::connect(r, &ReportsState::report_option_changed, r,
                     [gp, db](bool typed) { report_option_changed(*gp, db, typed); });
    // The signal's second text is not used.
    QObject::connect(r, &ReportsState::export_report, r, [gp, db](const QString& worker, const QString&) {
        export_report(*gp, db, worker.toStdString());
    });
    QObject::connect(r, &ReportsState::export_report_combined, r,
                     [gp, db](const QString&, const QVariant& flags, bool combined) {
                         // The signal's first text is not used. Flags that do not read as a list
                         // export nobody.
                         export_report_combined(*gp, db, flags_of(flags).value_or(QList<int>()), combined);
                     });
    QObject::connect(r, &ReportsState::save_filters, r, [gp] { save_filters(*gp); });
    QObject::connect(r, &ReportsState::apply_worker_selection, r, [gp, db](const QVariant& flags) {
        apply_worker_selection(*gp, db, flags_of(flags).value_or(QList<int>()));
    });
    QObject::connect(r, &ReportsState::select_all_workers, r, [gp](bool all) { select_all_workers(*gp, all); });
    QObject::connect(r, &ReportsState::setup_report_view, r, [gp] { restore_worker_selection(*gp); });
    QObject::connect(r, &ReportsState::reports_current_month, r, [gp] {
        // The current month is taken from today's local date.
        const CalendarDate today = local_today();
        set_range(*gp, month_range(today.month, today.year));
    });
    QObject::connect(r, &ReportsState::reports_previous_month, r,
                     [gp] { set_range(*gp, previous_month_range(local_today())); });
    QObject::connect(r, &ReportsState::set_full_range, r, [gp] { set_range(*gp, full_range()); });
    QObject::connect(r, &ReportsState::sort_report, r, [r](int column, bool ascending) {
        // The selected row is handed to the sort as a variable and written back from it
        // afterwards.
        int selected_row = r->selected_report_row();
        sort_record_rows(*r->report_rows(), report_sort_field(column), ascending, selected_row,
                         report_sort_collated(column));
        r->set_selected_report_row(selected_row);
    });
    QObject::connect(r, &ReportsState::report_width_changed, r,
                     [r](double width) { r->set_report_column_width(reports_wide_column_width(static_cast<float>(width))); });
}

}  // namespace vurnal::handlers
