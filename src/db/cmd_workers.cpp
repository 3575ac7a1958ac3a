// Worker and card commands.
#include <fmt/format.h>

#include <algorithm>

#include "common/log.h"
#include "db/context.h"
#include "db/text.h"
#include "db/workers_store.h"

namespace vurnal::db {

namespace {
// The same "db" logger the other command files use.
auto logger() { return vurnal::log::get("db"); }
// Renders an optional name for log lines as Some("…") or None.
std::string opt_debug(const std::optional<std::string>& w) { return w ? fmt::format("Some(\"{}\")", *w) : "None"; }
}  // namespace

// Returns the worker with the count of inserted rows. The count is 0 when OR IGNORE skipped an
// equal row, and the id from last_insert_rowid then belongs to an earlier insert, not to this
// worker.
Result<std::pair<Worker, int64_t>> insert_worker(Db& db, const std::string& first, const std::string& last,
                                                 const std::string& position, const std::string& department) {
    using R = Result<std::pair<Worker, int64_t>>;
    auto st = db.prepare("INSERT OR IGNORE INTO workers (first_name, last_name, position, department) VALUES (?1, ?2, ?3, ?4)");
    if (!st) return R::fail(st.error());
    st->bind(1, first).bind(2, last).bind(3, position).bind(4, department);
    if (auto e = st->run()) return R::fail(*e);
    int64_t n = db.changes();
    Worker w;
    w.id = db.last_insert_rowid();
    w.firstName = first;
    w.lastName = last;
    w.position = position;
    w.department = department;
    return std::pair{w, n};
}

// With neither a name nor an id, the card is stored unassigned.
Result<TagEntry> insert_card(Db& db, const std::string& token, const std::optional<std::string>& worker,
                             const std::optional<int64_t>& worker_id, int32_t name_order) {
    using R = Result<TagEntry>;
    std::optional<int64_t> wid;
    if (worker || worker_id) {
        auto r = resolve_worker(db, worker_id, worker.value_or(""), name_order);
        if (!r) return R::fail(r.error());
        wid = *r;
    }
    auto st = db.prepare("INSERT INTO cards (token, worker_id) VALUES (?1, ?2)");
    if (!st) return R::fail(st.error());
    st->bind(1, token).bind(2, wid);
    if (auto e = st->run()) return R::fail(*e);
    TagEntry t;
    t.id = db.last_insert_rowid();
    t.token = token;
    t.worker_id = wid;
    // worker_name keeps the name as given, not as resolved.
    t.worker_name = worker;
    return t;
}

// Resolves the worker the same way as insert_card. With neither a name nor an id, the card is
// unassigned (NULL worker). An unknown token changes no row and is no error.
Status assign_card_to_worker(Db& db, const std::string& token, const std::optional<std::string>& worker,
                             const std::optional<int64_t>& worker_id, int32_t name_order) {
    std::optional<int64_t> wid;
    if (worker || worker_id) {
        auto r = resolve_worker(db, worker_id, worker.value_or(""), name_order);
        if (!r) return r.error();
        wid = *r;
    }
    auto st = db.prepare("UPDATE cards SET worker_id = ?1 WHERE token = ?2");
    if (!st) return st.error();
    st->bind(1, wid).bind(2, token);
    return st->run();
}

// Cards with events are never deleted here: their events would go with them
// (the events' card reference cascades). The check and the deletion are one
// statement, so an event stored in between cannot be lost.
Result<CardDeletion> delete_card(Db& db, const std::string& token) {
    using R = Result<CardDeletion>;
    auto st = db.prepare("DELETE FROM cards WHERE token = ?1 AND NOT EXISTS (SELECT 1 FROM events WHERE card_id = cards.id)");
    if (!st) return R::fail(st.error());
    st->bind(1, token);
    if (auto e = st->run()) return R::fail(*e);
    // One deleted row means done. Otherwise the follow-up tells a card that still exists, and so
    // has events, from one that never existed.
    if (db.changes() > 0) return CardDeletion::Deleted;
    auto q = db.prepare("SELECT 1 FROM cards WHERE token = ?1");
    if (!q) return R::fail(q.error());
    q->bind(1, token);
    const int rc = q->step();
    if (rc == SQLITE_ROW) return CardDeletion::HasEvents;
    if (rc != SQLITE_DONE) return R::fail(q->errmsg());
    return CardDeletion::Missing;
}

// Every event that refers to the card counts, also those the lists leave out.
Result<CardUse> card_use(Db& db, const std::string& token) {
    using R = Result<CardUse>;
    // Both columns come back as 0 or 1. An unknown token yields a default CardUse.
    auto st = db.prepare(
        "SELECT c.worker_id IS NOT NULL, EXISTS(SELECT 1 FROM events e WHERE e.card_id = c.id) FROM cards c WHERE c.token = ?1");
    if (!st) return R::fail(st.error());
    st->bind(1, token);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return CardUse{};
    if (rc != SQLITE_ROW) return R::fail(st->errmsg());
    return CardUse{st->i64(0) != 0, st->i64(1) != 0};
}

// True when the card exists and is assigned to someone else, or is unassigned but already has
// events. An unassigned unused card, a card already this worker's, or an unknown token gives
// false.
Result<bool> check_rfid_reassignment(Db& db, const std::string& token, const std::string& worker,
                                     const std::optional<int64_t>& worker_id, int32_t name_order) {
    auto r = resolve_worker(db, worker_id, worker, name_order);
    if (!r) return Result<bool>::fail(r.error());
    if (!*r) return Result<bool>::fail("Worker not found");
    auto st = db.prepare(
        "SELECT EXISTS(SELECT 1 FROM cards c WHERE c.token=?1 AND (c.worker_id IS NULL OR c.worker_id!=?2) AND (c.worker_id IS NOT NULL OR EXISTS(SELECT 1 FROM events e WHERE e.card_id=c.id)))");
    if (!st) return Result<bool>::fail(st.error());
    st->bind(1, token).bind(2, **r);
    if (st->step() != SQLITE_ROW) return Result<bool>::fail(st->errmsg());
    return st->i64(0) != 0;
}

Status handle(AddWorker c, DbContext& ctx) {
    logger()->info("DB: Adding employee: {} {} with Position: {} and Department: {}", c.first_name, c.last_name,
                   c.position, c.department);
    auto r = insert_worker(ctx.db, c.first_name, c.last_name, c.position, c.department);
    // Formatted whatever the outcome, for both the warning and the UI notice.
    std::string name = format_display_name(c.first_name, c.last_name, ctx.name_order);
    bool added = false;
    if (!r) {
        logger()->error("Błąd dodawania pracownika do bazy: {}", r.error());
    } else if (r->second == 0) {
        // An equal worker exists: nothing was added, so nothing is announced.
        logger()->warn("Pracownik już istnieje: {}", name);
    } else {
        added = true;
    }
    // The lists are reloaded even after a failed insert.
    if (auto e = ctx.reload_and_refresh()) return e;
    if (added) return ctx.post([name](DbUiSink& s) { s.on_worker_added(name); });
    return std::nullopt;
}

Status handle(EditWorker c, DbContext& ctx) {
    if (c.old_last_name.empty() || c.last_name.empty()) return std::string("Last name cannot be empty");
    // The worker is matched by all four old fields, so every worker equal in all four is updated.
    auto st = ctx.db.prepare(
        "UPDATE workers SET first_name = ?1, last_name = ?2, position = ?3, department = ?4 WHERE first_name = ?5 AND last_name = ?6 AND position = ?7 AND department = ?8");
    if (!st) return st.error();
    st->bind(1, c.first_name).bind(2, c.last_name).bind(3, c.position).bind(4, c.department);
    st->bind(5, c.old_first_name).bind(6, c.old_last_name).bind(7, c.old_position).bind(8, c.old_department);
    if (auto e = st->run()) return e;
    // The old worker is looked up in the loaded lists after the update has run. If it is absent,
    // the command returns an error without reloading.
    const auto& ws = ctx.lists->workers;
    bool found = std::any_of(ws.begin(), ws.end(), [&](const Worker& w) {
        return w.firstName == c.old_first_name && w.lastName == c.old_last_name && w.position == c.old_position &&
               w.department == c.old_department;
    });
    if (!found) return std::string("Employee not found");
    return ctx.reload_and_refresh();
}

Status handle(DeleteWorker c, DbContext& ctx) {
    // The worker's corrections go with the worker (cascade); the recorder
    // events they replaced are restored first so that no clock event is lost.
    Status e = ctx.db.exec("BEGIN IMMEDIATE");
    if (!e) {
        auto restore = ctx.db.prepare(
            "UPDATE events SET event_source = 'USB' WHERE event_source = 'DELETED' AND id IN (SELECT e.based_on_event_id FROM events e "
            "JOIN workers w ON e.worker_id = w.id WHERE e.event_source = 'APP' AND e.based_on_event_id IS NOT NULL AND "
            "w.first_name = ?1 AND w.last_name = ?2 AND w.position = ?3 AND w.department = ?4)");
        auto del = ctx.db.prepare("DELETE FROM workers WHERE first_name = ?1 AND last_name = ?2 AND position = ?3 AND department = ?4");
        if (!restore) e = restore.error();
        else if (!del) e = del.error();
        else {
            // Both statements take the same four parameters, so one loop binds them.
            for (auto* s : {&*restore, &*del}) s->bind(1, c.first_name).bind(2, c.last_name).bind(3, c.position).bind(4, c.department);
            // The restore must run before the delete. Once the worker is gone, the cascade removes
            // the corrections, and the join could no longer find their originals.
            e = restore->run();
            if (!e) e = del->run();
        }
        if (!e) e = ctx.db.exec("COMMIT");
    }
    // A failure in begin, prepare, run or commit rolls everything back, so the restore and the
    // delete happen together or not at all.
    if (e) {
        ctx.db.rollback_if_open();
        return e;
    }
    if (auto e2 = ctx.reload_and_refresh()) return e2;
    return ctx.post([](DbUiSink& s) { s.on_worker_deleted(); });
}

Status handle(AddTag c, DbContext& ctx) {
    logger()->info("DB: Adding tag: {} for {}", c.token, opt_debug(c.worker));
    auto r = insert_card(ctx.db, c.token, c.worker, c.worker_id, ctx.name_order);
    // A failed insert ends the command with no reload and no notice.
    if (!r) return std::nullopt;
    if (auto e = ctx.reload_and_refresh()) return e;
    return ctx.post([t = c.token](DbUiSink& s) { s.on_tag_saved(t); });
}

Status handle(AssignTag c, DbContext& ctx) {
    // Unless confirmed, taking a card from another worker, or taking an unassigned card that has
    // events, is first put to the user, and the command stops there. Only a command with confirmed
    // set goes on to assign.
    if (!c.confirmed && (c.worker || c.worker_id)) {
        auto need = check_rfid_reassignment(ctx.db, c.token, c.worker.value_or(""), c.worker_id, ctx.name_order);
        if (!need) {
            logger()->error("Cannot check RFID reassignment: {}", need.error());
            return need.error();
        }
        if (*need) return ctx.post([t = c.token, w = c.worker.value_or("")](DbUiSink& s) { s.ask_tag_reassignment(t, w); });
    }
    logger()->info("DB: Assigning tag: {} to {}", c.token, opt_debug(c.worker));
    if (auto e = assign_card_to_worker(ctx.db, c.token, c.worker, c.worker_id, ctx.name_order))
        logger()->error("Błąd przypisywania znacznika: {}", *e);
    if (auto e = ctx.reload_and_refresh()) return e;
    return ctx.post([t = c.token](DbUiSink& s) { s.on_tag_saved(t); });
}

namespace {
// Deletes the card unless events refer to it; those answer with the
// deletion-blocked notice.
Status delete_card_and_refresh(const std::string& token, DbContext& ctx) {
    auto r = delete_card(ctx.db, token);
    if (!r) logger()->error("Błąd usuwania znacznika z bazy: {}", r.error());
    // A failed deletion and a missing card both end with the plain deleted notice.
    const bool blocked = r && *r == CardDeletion::HasEvents;
    if (blocked) logger()->warn("DB: Znacznik ma zapisane zdarzenia — nie usunięto");
    if (auto e = ctx.reload_and_refresh()) return e;
    if (blocked) return ctx.post([](DbUiSink& s) { s.on_tag_delete_blocked_events(); });
    return ctx.post([](DbUiSink& s) { s.on_tag_deleted(); });
}
}  // namespace

// The confirmation may have waited while new events were stored for the card:
// the database checks again.
Status handle(DeleteTag c, DbContext& ctx) {
    logger()->info("DB: Deleting tag: {}", c.token);
    return delete_card_and_refresh(c.token, ctx);
}

// Decided on the stored card and every event that refers to it: the loaded
// lists leave out events they cannot show, which would still go with the card.
Status handle(CheckAndDeleteTag c, DbContext& ctx) {
    // has_events is checked before assigned, so a card with both gets the events notice. An
    // unknown token has neither and goes on to deletion, which finds it missing.
    auto use = card_use(ctx.db, c.token);
    if (!use) {
        logger()->error("Błąd odczytu znacznika z bazy: {}", use.error());
        return use.error();
    }
    if (use->has_events) return ctx.post([](DbUiSink& s) { s.on_tag_delete_blocked_events(); });
    if (use->assigned) return ctx.post([t = c.token](DbUiSink& s) { s.on_tag_delete_blocked_assigned(t); });
    logger()->info("DB: Deleting tag (no events, no assignment): {}", c.token);
    return delete_card_and_refresh(c.token, ctx);
}

namespace {
// The cards of one worker, in the order the name map lists them.
Result<std::vector<std::string>> tokens_of_worker(Db& db, int64_t worker_id) {
    using R = Result<std::vector<std::string>>;
    auto st = db.prepare("SELECT c.token FROM workers w JOIN cards c ON w.id = c.worker_id WHERE w.id = ?1");
    if (!st) return R::fail(st.error());
    st->bind(1, worker_id);
    std::vector<std::string> tokens;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW)
        if (st->type(0) == SQLITE_TEXT) tokens.push_back(st->text(0));
    if (rc != SQLITE_DONE) return R::fail(st->errmsg());
    return tokens;
}
}  // namespace

// A worker named by id gets his own cards; by name alone, the cards of
// everyone of that name.
Status handle(GetTagsForWorker c, DbContext& ctx) {
    // A lookup error is logged, and the UI still gets a reply, with no tokens.
    std::vector<std::string> tokens;
    if (c.worker_id) {
        auto found = tokens_of_worker(ctx.db, *c.worker_id);
        if (!found) logger()->error("Błąd odczytu znaczników pracownika: {}", found.error());
        else tokens = std::move(*found);
    } else if (auto it = ctx.worker_tag_map.find(c.worker); it != ctx.worker_tag_map.end()) {
        tokens = it->second;
    }
    // The request value is sent back with the tokens.
    return ctx.post([request = c.request, tokens = std::move(tokens)](DbUiSink& s) mutable {
        s.show_worker_tags(request, std::move(tokens));
    });
}

}  // namespace vurnal::db
