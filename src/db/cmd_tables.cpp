// Event table, report and name-order commands.
#include <fmt/format.h>

#include "common/log.h"
#include "db/context.h"
#include "db/text.h"

namespace vurnal::db {

namespace {
// The same "db" logger the other command files use.
auto logger() { return vurnal::log::get("db"); }

// Builds a 16-character key from the first 10 characters of the text, a "T" and its last 5
// characters. It is compared with the first 16 characters of event times. Text shorter than 10
// bytes gives an empty key.
std::string selection_key(const std::string& t) {
    if (t.size() < 10) return {};
    // A byte of the form 10xxxxxx continues a UTF-8 character, so a cut before such a byte would
    // split a character, and the key is then left empty.
    auto boundary = [&](size_t i) { return i >= t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80; };
    if (!boundary(10) || !boundary(t.size() - 5)) return {};
    std::string k = t.substr(0, 10) + "T" + t.substr(t.size() - 5);
    return k.size() == 16 ? k : std::string();
}
}  // namespace

// Resolves the worker, asks the engine which days of events it needs, loads only those, drops
// inconsistent ones and passes the rest to day_rows. A name that resolves to no id fails with
// "Employee not found".
Result<ReportRowsPtr> report_data_for_employee(DbContext& ctx, const std::string& worker,
                                               const std::optional<int64_t>& worker_id, const ReportOptions& o) {
    using R = Result<ReportRowsPtr>;
    logger()->info("Generating report for employee: {}", worker);
    if (!ctx.report) return R::fail("Silnik raportów jest niedostępny");
    auto id = resolve_worker(ctx.db, worker_id, worker, ctx.name_order);
    if (!id) return R::fail(id.error());
    if (!*id) return R::fail("Employee not found: " + worker);
    logger()->info("Found employee ID: {}", **id);
    // Only the worker's events of the range and the stretch around it that the
    // engine asks for: the pairing looks at no others.
    const EventSpan span = ctx.report->events_needed(o);
    auto events = load_events_for_report(ctx.db, **id, span.first_day, span.last_day, span.past_last_day);
    if (!events) return R::fail(events.error());
    // Events the lists leave out are left out of the reports as well.
    drop_inconsistent_events(*events);
    return ctx.report->day_rows(*events, **id, worker, o, ctx.name_order);
}

// Only refreshes the UI from the lists already loaded. Nothing is read from the database.
Status handle(GenerateEventTable, DbContext& ctx) { return ctx.refresh(); }

Status handle(GenerateReportTable c, DbContext& ctx) {
    auto rows = report_data_for_employee(ctx, c.worker, c.worker_id, c.options);
    if (!rows) {
        logger()->error("Błąd GenerateReportTable: {}", rows.error());
        // A failed report is only logged and the command still succeeds, so the UI gets no reply.
        return std::nullopt;
    }
    return ctx.post([r = *rows, w = c.worker](DbUiSink& s) { s.report_table_reply(r, w); });
}

namespace {

// Missing trailing ids read as absent, so worker_ids may be shorter than workers, and those
// workers are looked up by name alone.
std::optional<int64_t> id_at(const std::vector<std::optional<int64_t>>& ids, size_t i) {
    return i < ids.size() ? ids[i] : std::nullopt;
}

}  // namespace

// Workers whose report fails are left out and the rest are joined. Without a report engine the UI
// gets a null table.
Status handle(GenerateReportTableMulti c, DbContext& ctx) {
    WorkerReports all;
    for (size_t i = 0; i < c.workers.size(); ++i) {
        const std::string& w = c.workers[i];
        auto rows = report_data_for_employee(ctx, w, id_at(c.worker_ids, i), c.options);
        if (!rows) {
            logger()->error("Błąd GenerateReportTableMulti dla {}: {}", w, rows.error());
            continue;
        }
        all.emplace_back(w, *rows);
    }
    ReportRowsPtr joined = ctx.report ? ctx.report->join(all) : nullptr;
    return ctx.post([joined](DbUiSink& s) { s.report_table_multi_reply(joined); });
}

Status handle(GenerateReportFile c, DbContext& ctx) {
    auto rows = report_data_for_employee(ctx, c.worker, c.worker_id, c.options);
    if (!rows) return rows.error();
    // ctx.report is set here, because report_data_for_employee fails first without it. Write
    // errors are only logged.
    if (auto e = ctx.report->write_report(c.worker, **rows, c.options, c.file))
        logger()->error("Błąd generowania pliku raportu dla {}: {}", c.worker, *e);
    return std::nullopt;
}

Status handle(GenerateReportCombined c, DbContext& ctx) {
    WorkerReports all;
    for (size_t i = 0; i < c.workers.size(); ++i) {
        const std::string& w = c.workers[i];
        auto rows = report_data_for_employee(ctx, w, id_at(c.worker_ids, i), c.options);
        if (!rows) {
            logger()->error("Błąd generowania raportu dla {}: {}", w, rows.error());
            continue;
        }
        all.emplace_back(w, *rows);
    }
    // Without an engine, every worker failed in the loop above, so all is empty here.
    if (!ctx.report) return std::nullopt;
    if (auto e = ctx.report->write_combined(all, c.options, c.file))
        logger()->error("Błąd generowania wspólnego raportu: {}", *e);
    return std::nullopt;
}

// Rebuilds the names and the tag map in the new order, then swaps in a fresh copy of the lists.
// Any holder of the old shared pointer keeps an unchanged snapshot.
Status handle(SetNameOrder c, DbContext& ctx) {
    ctx.name_order = c.name_order;
    auto names = list_names(ctx.db, ctx.name_order);
    ctx.worker_tag_map = list_tags(ctx.db, ctx.name_order);
    auto l = std::make_shared<UiLists>(*ctx.lists);
    l->names = std::move(names);
    ctx.lists = l;
    ctx.seen_name_order = ctx.name_order;
    if (auto e = ctx.refresh()) return e;
    // The first name in the new order is posted. An empty list sends nothing.
    if (!l->names.empty()) return ctx.post([n = l->names.front()](DbUiSink& s) { s.first_name_reply(n); });
    return std::nullopt;
}

// Searches the loaded events for the worker's first event at the report row's start time. Failing
// that, it takes the worker's event at the end time, and posts that event's id for selection.
Status handle(SyncEventSelectionFromReport c, DbContext& ctx) {
    std::string start = selection_key(c.start), end = selection_key(c.end);
    std::string worker = trim(c.worker);
    std::string start_id, end_id;
    for (const auto& e : *ctx.lists->events) {
        if (!is_valid_time_text(e.dateTime)) continue;
        // Names are compared after reordering in the current name order and trimming.
        if (trim(reorder_at_last_blank(e.temp_workerName, ctx.name_order)) != worker) continue;
        auto head = e.dateTime.substr(0, 16);
        if (start_id.empty() && !start.empty() && head == start) start_id = std::to_string(e.id);
        if (end_id.empty() && !end.empty() && head == end) end_id = std::to_string(e.id);
        // The loop stops only at a start match. An end match alone keeps the search going for a
        // start match later in the list.
        if (!start_id.empty()) break;
    }
    std::string id = !start_id.empty() ? start_id : end_id;
    if (id.empty()) return std::nullopt;
    return ctx.post([id](DbUiSink& s) { s.event_selection_reply(id); });
}

}  // namespace vurnal::db
