/*
 * Runs the database worker thread. start_db_worker creates a channel and a thread for
 * db_worker_loop; the loop opens the schema, loads the lists, posts them to the UI, then serves
 * DbCommand values one at a time until Shutdown or a closed channel. DbContext carries the shared
 * state: the UiLists snapshot, which this code replaces with a new object rather than editing; the
 * change flags set by the SQLite update hook; and the seen counters that stale() compares before
 * each command. reload rereads events only when the flags or the data version show they may
 * differ. post hands work to the UI thread through the sink.
 */
#include "db/worker.h"

#include <fmt/format.h>

#include "common/log.h"
#include "db/context.h"
#include "db/devices.h"
#include "db/files.h"

namespace vurnal::db {

namespace {
auto logger() { return vurnal::log::get("db"); }

int64_t data_version(Db& db) {
    auto st = db.prepare("PRAGMA data_version");
    return (st && st->step() == SQLITE_ROW) ? st->i64(0) : -1;
}

template <class... F>
struct Overloaded : F... { using F::operator()...; };
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

const char* command_name(const DbCommand& cmd) {
    static const char* names[] = {
        "AddWorker", "EditWorker", "DeleteWorker", "AddEvent", "AddTag", "AssignTag", "EditEvent", "DeleteTag",
        "CheckAndDeleteTag", "RegisterEvents", "GetTagsForWorker", "DeleteEvent", "GenerateReportTable",
        "GenerateReportTableMulti", "GenerateEventTable", "GenerateReportFile", "GenerateReportCombined",
        "CheckDeviceTypes", "ExportDb", "ExportDbAnonymous", "CreateBackup", "ImportDb", "ExportWorkers",
        "ImportWorkers", "InsertMac", "MergeUsbOtaIdentity", "DeleteDevice", "DeleteDeviceIfUnused", "UpdateAlias",
        "RefreshListCounts", "SetNameOrder", "SyncEventSelectionFromReport", "Shutdown"};
    // index() picks the entry, so the names must follow the order of the DbCommand alternatives; a
    // new command needs its name at the same position.
    return names[cmd.index()];
}

Status DbContext::post(std::function<void(DbUiSink&)> fn) const {
    // With no sink, posting succeeds and does nothing.
    if (!sink) return std::nullopt;
    // Capturing the sink pointer keeps the sink alive until the UI thread runs fn.
    bool ok = post_to_ui(ui, [s = sink, fn = std::move(fn)](QObject&) { fn(*s); });
    if (!ok) return std::string("pętla zdarzeń interfejsu została zamknięta");
    return std::nullopt;
}

void DbContext::set_lists(std::vector<std::string> names, DbState state) {
    auto l = std::make_shared<UiLists>();
    l->names = std::move(names);
    l->workers = std::move(state.workers);
    l->tags = std::move(state.tags);
    // Events sit behind a shared pointer to const, so reload can keep the old list without a copy
    // and posted snapshots can share it.
    l->events = std::make_shared<const std::vector<Event>>(std::move(state.events));
    lists = std::move(l);
}

namespace {
void on_row_change(void* p, int op, const char*, const char* table, sqlite3_int64) {
    auto& c = *static_cast<DbContext::Changes*>(p);
    std::string_view t(table);
    // Any change to events sets the flag. Inserts into workers, cards or devices are ignored
    // because they alter no stored event's joined row. The hook sees only this connection; commits
    // by others are caught through data_version.
    if (t == "events") c.events = true;
    else if (op != SQLITE_INSERT && (t == "workers" || t == "cards" || t == "devices")) c.joined_rows = true;
}
}  // namespace

void DbContext::watch_changes() {
    // The hook keeps the address of `changes`, so the context must not move afterwards. Setting
    // every flag makes the first reload read everything.
    sqlite3_update_hook(db.handle(), on_row_change, &changes);
    changes = {true, true, true};
}

bool DbContext::reload(const char* error_prefix) {
    auto names = list_names(db, name_order);
    worker_tag_map = list_tags(db, name_order);
    // New workers, cards or recorders change no stored event's row: the event
    // list is read again only when events changed or joined rows were altered.
    bool events_too = !changes.hooked || changes.events || changes.joined_rows || force_reload ||
                      seen_data_version != data_version(db);
    // The previous event count is passed as a size hint.
    auto state = events_too ? load_db_state(db, lists->events->size()) : load_workers_and_tags(db);
    if (!state) {
        logger()->error(fmt::runtime(error_prefix), state.error());
        // On failure the old workers, tags and events stay, with the fresh names, in a copy so
        // that posted snapshots are unchanged. The seen counters are left alone, and the caller
        // sets force_reload so the next pass retries.
        auto l = std::make_shared<UiLists>(*lists);
        l->names = std::move(names);
        lists = std::move(l);
        return false;
    }
    // Saved before set_lists replaces `lists`; when events were not reread, this old list is put
    // back at the next step.
    EventList kept = lists->events;
    set_lists(std::move(names), std::move(*state));
    if (!events_too) lists = std::make_shared<UiLists>(UiLists{lists->names, lists->workers, lists->tags, kept});
    if (changes.hooked) changes = {true, false, false};
    // Recording the counters after the read keeps stale() false until something changes. Name
    // order counts because names are formatted with it.
    seen_changes = db.total_changes();
    seen_data_version = data_version(db);
    seen_name_order = name_order;
    force_reload = false;
    return true;
}

Status DbContext::refresh() const {
    auto l = lists;
    return post([l](DbUiSink& s) { s.refresh_lists(l); });
}

bool DbContext::stale() {
    // total_changes counts rows changed through this connection; data_version catches commits from
    // other connections.
    return force_reload || seen_changes != db.total_changes() || seen_name_order != name_order ||
           seen_data_version != data_version(db);
}

Status handle_db_command(DbCommand cmd, DbContext& ctx) {
    // Dispatches to the handle overload for the alternative's type, so every alternative needs
    // one.
    return std::visit([&](auto&& c) { return handle(std::move(c), ctx); }, std::move(cmd));
}

Status handle(RefreshListCounts, DbContext& ctx) {
    auto l = ctx.lists;
    return ctx.post([l](DbUiSink& s) {
        // Counts come from the current snapshot, not from a query.
        s.show_list_counts(static_cast<int32_t>(l->workers.size()), static_cast<int32_t>(l->events->size()),
                           static_cast<int32_t>(l->tags.size()));
    });
}

// The loop stops on Shutdown before dispatch; this overload exists so that the visitor covers
// every alternative.
Status handle(Shutdown, DbContext&) { return std::nullopt; }

std::string db_worker_loop(Receiver<DbCommand> rx, UiHandle ui, std::shared_ptr<DbUiSink> sink, DbConfig config,
                           std::shared_ptr<ReportEngine> report) {
    DbContext ctx;
    ctx.ui = ui;
    ctx.sink = std::move(sink);
    ctx.config = std::move(config);
    if (!ctx.config.clock) ctx.config.clock = process_clock();
    ctx.report = std::move(report);
    // Partial files of copies that a kill or a crash interrupted.
    if (ctx.config.documents_dir)
        if (int n = remove_stale_partials(*ctx.config.documents_dir, ctx.config.export_folders))
            logger()->info("Usunięto pozostałości przerwanych kopii: {}", n);
    // What fails at the start is said in the window; the worker goes on, so
    // that whatever the database still takes (events above all) is stored.
    std::vector<std::string> problems;
    // Start problems are collected and shown together. Only a failed open ends the thread,
    // returning its error.
    auto db = init_db_schema(ctx.config, &problems);
    if (!db) {
        logger()->error("{}", db.error());
        return db.error();
    }
    ctx.db = std::move(*db);
    ctx.watch_changes();
    ctx.live_path = db_path(*ctx.config.documents_dir).string();
    {
        ctx.worker_tag_map = list_tags(ctx.db, ctx.name_order);
        auto names = list_names(ctx.db, ctx.name_order);
        // If this read fails, the worker starts with empty workers, tags and events but still
        // shows the names.
        auto state = load_db_state(ctx.db);
        if (state) {
            ctx.set_lists(std::move(names), std::move(*state));
        } else {
            logger()->error("Błąd odczytu bazy danych: {}", state.error());
            problems.push_back(state.error());
            auto lists = std::make_shared<UiLists>();
            lists->names = std::move(names);
            ctx.lists = std::move(lists);
        }
        // Counters set here keep the first loop pass from rereading what was just loaded.
        ctx.seen_changes = ctx.db.total_changes();
        ctx.seen_data_version = data_version(ctx.db);
        ctx.force_reload = false;
        ctx.changes = {true, false, false};
    }
    if (auto e = ctx.refresh()) return *e;
    if (auto devices = list_devices(ctx.db)) {
        post_device_rows(ctx, std::move(*devices));
    } else {
        logger()->error("Błąd odczytu urządzeń z bazy danych: {}", devices.error());
        problems.push_back(devices.error());
    }
    if (!problems.empty())
        if (auto e = ctx.post([text = fmt::format("{}", fmt::join(problems, "; "))](DbUiSink& s) {
                s.database_read_failed(text);
            }))
            return *e;

    while (true) {
        // Reloading before each wait lets the changes of the previous command reach the UI. A
        // failed reload keeps force_reload set, so every pass retries while the kept lists are
        // posted.
        if (ctx.stale()) {
            if (!ctx.reload("Błąd odczytu bazy danych na początku iteracji: {}")) ctx.force_reload = true;
            if (ctx.refresh()) return "pętla zdarzeń interfejsu została zamknięta";
        }
        auto cmd = rx.recv();
        // A closed channel ends the thread with an empty result, though it is logged as an error.
        if (!cmd) {
            logger()->error("DB worker error: {}", "receiving on a closed channel");
            return {};
        }
        if (!ctx.ota_identity_map.empty()) {
            // Old-to-new MAC map: events and MAC inserts sent under an old identity are rewritten
            // to the new one. Device deletes and alias updates that name an old identity are
            // dropped and logged at debug level.
            auto remap = [&](std::string& mac) {
                if (auto it = ctx.ota_identity_map.find(mac); it != ctx.ota_identity_map.end()) mac = it->second;
            };
            bool dropped = std::visit(
                Overloaded{[&](RegisterEvents& c) { remap(c.device_name); return false; },
                           [&](InsertMac& c) { remap(c.mac); return false; },
                           [&](DeleteDevice& c) { return ctx.ota_identity_map.count(c.mac) > 0 ? (logger()->debug("Pomijam spóźnione polecenie starej tożsamości USB OTA: {}", c.mac), true) : false; },
                           [&](DeleteDeviceIfUnused& c) { return ctx.ota_identity_map.count(c.mac) > 0 ? (logger()->debug("Pomijam spóźnione polecenie starej tożsamości USB OTA: {}", c.mac), true) : false; },
                           [&](UpdateAlias& c) { return ctx.ota_identity_map.count(c.mac) > 0 ? (logger()->debug("Pomijam spóźnione polecenie starej tożsamości USB OTA: {}", c.mac), true) : false; },
                           [](auto&) { return false; }},
                *cmd);
            if (dropped) continue;
        }
        if (std::holds_alternative<Shutdown>(*cmd)) {
            logger()->info("DB worker stopping");
            return {};
        }
        // A failed command is only logged. The loop ends only on Shutdown, a closed channel or a
        // closed UI loop.
        if (auto e = handle_db_command(std::move(*cmd), ctx))
            logger()->error("Błąd obsługi komunikatu bazy danych — pomijam, wątek kontynuuje pracę: {}", *e);
    }
}

DbWorker start_db_worker(UiHandle ui, std::shared_ptr<DbUiSink> sink, DbConfig config,
                         std::shared_ptr<ReportEngine> report) {
    auto [tx, rx] = make_channel<DbCommand>();
    // The thread owns the receiver and the caller gets the sender. Destroying the jthread joins
    // it, which waits until the loop returns. The loop's result string is discarded.
    std::jthread t([rx = std::move(rx), ui, sink = std::move(sink), config = std::move(config),
                    report = std::move(report)]() mutable {
        db_worker_loop(std::move(rx), ui, std::move(sink), std::move(config), std::move(report));
    });
    return {std::move(t), std::move(tx)};
}

}  // namespace vurnal::db
