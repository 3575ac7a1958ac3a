// Recorder event registration and the manual event commands.
#include <fmt/format.h>

#include "common/log.h"
#include "db/context.h"
#include "db/text.h"

namespace vurnal::db {

namespace {
// Every command in this file logs through the same "db" logger, fetched on each call.
auto logger() { return vurnal::log::get("db"); }

// Looks a card up by its token and never creates one. A found card gives its id, no row gives an
// empty optional (the event is then stored with a NULL card), and any other step result becomes
// the failure with the statement's message.
Result<std::optional<int64_t>> card_id(Db& db, const std::string& token) {
    using R = Result<std::optional<int64_t>>;
    auto st = db.prepare("SELECT id FROM cards WHERE token = ?1 LIMIT 1");
    if (!st) return R::fail(st.error());
    st->bind(1, token);
    int rc = st->step();
    if (rc == SQLITE_ROW) return std::optional(st->i64(0));
    if (rc != SQLITE_DONE) return R::fail(st->errmsg());
    return std::optional<int64_t>();
}

// Returned by both the add and the edit command when is_valid_time_text refuses the event's time
// text, before any statement runs.
const char* kInvalidTime = "Nieprawidłowa data lub godzina zdarzenia";

// Tallies one registration batch. rejected is indexed by the nonzero code from
// check_event_for_model, and inconsistent() sums slots 1 to 4. Slot 0 is never counted, because
// code 0 means the entry is accepted.
struct Counts { int32_t inserted = 0, duplicates = 0, rejected[5] = {}; int32_t inconsistent() const { return rejected[1] + rejected[2] + rejected[3] + rejected[4]; } };

// Stores the recorder's entries in one transaction and fills n as it goes. Any error it returns
// leaves the transaction open for the caller to roll back. COMMIT is the last step, so nothing is
// kept unless every entry got through.
Status register_entries(Db& db, const RegisterEvents& c, Counts& n) {
    // The device is looked up by the key device_key derives from its name, matched against the mac
    // column. An unknown device leaves device_id empty, so events get a NULL device, and model
    // stays 0.
    std::string key = device_key(c.device_name);
    std::optional<int64_t> device_id;
    int32_t model = 0;
    {
        auto st = db.prepare("SELECT id, model_number FROM devices WHERE mac = ?1");
        if (!st) return fmt::format("Błąd przygotowania zapytania o urządzenie: {}", st.error());
        st->bind(1, key);
        int rc = st->step();
        if (rc == SQLITE_ROW) {
            // The id must be a stored integer within int32 range. Otherwise the whole registration
            // fails before the transaction begins.
            if (st->type(0) != SQLITE_INTEGER || st->i64(0) > INT32_MAX || st->i64(0) < INT32_MIN)
                return fmt::format("Błąd odczytu id urządzenia: {}", "wartość spoza zakresu");
            device_id = st->i64(0);
            // A model number not stored as an integer is taken as 0, the same model an unknown
            // device gets, so check_event_for_model judges both alike.
            model = st->type(1) == SQLITE_INTEGER ? static_cast<int32_t>(st->i64(1)) : 0;
        } else if (rc != SQLITE_DONE) {
            return fmt::format("Błąd iteracji wierszy urządzenia: {}", st->errmsg());
        }
    }
    // Deferred, so the write lock is taken at the first insert, not here. The statements below are
    // prepared once and reset for each entry.
    if (auto e = db.exec("BEGIN DEFERRED")) return fmt::format("Błąd rozpoczęcia transakcji: {}", *e);
    // Paired with select_tag: OR IGNORE makes this insert a no-op for a known token, and the
    // select then returns the id whether the card is new or already existed.
    auto insert_tag = db.prepare("INSERT OR IGNORE INTO cards (token) VALUES (?1)");
    if (!insert_tag) return fmt::format("Błąd przygotowania insert_tag: {}", insert_tag.error());
    auto select_tag = db.prepare("SELECT id FROM cards WHERE token = ?1 LIMIT 1");
    if (!select_tag) return fmt::format("Błąd przygotowania select_tag: {}", select_tag.error());
    auto insert_event = db.prepare(
        "INSERT OR IGNORE INTO events (occurred_at, event_type, event_marker, event_source, device_id, card_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!insert_event) return fmt::format("Błąd przygotowania insert_event: {}", insert_event.error());
    // Rows of earlier versions may carry a NULL marker, which the unique indexes never match.
    auto stored_unmarked = db.prepare(
        "SELECT EXISTS(SELECT 1 FROM events WHERE occurred_at = ?1 AND event_type = ?2 AND card_id IS ?3 AND event_marker IS NULL)");
    if (!stored_unmarked) return fmt::format("Błąd przygotowania insert_event: {}", stored_unmarked.error());
    // Each entry goes through the model check, card resolution, the NULL-marker duplicate check
    // and the insert, in that order. A rejected or duplicate entry skips the rest through
    // continue.
    for (const auto& en : c.entries) {
        int code = check_event_for_model(model, en.event_type, en.marker, en.token);
        // A rejected entry is only counted, never stored, and does not stop the batch.
        if (code != 0) {
            ++n.rejected[code];
            continue;
        }
        std::optional<int64_t> card;
        // Only RFID entries get a card, created the first time its token is seen. Other event
        // types keep card empty, and it is bound as NULL.
        if (en.event_type == "RFID") {
            insert_tag->reset();
            insert_tag->bind(1, en.token);
            if (auto e = insert_tag->run()) return e;
            select_tag->reset();
            select_tag->bind(1, en.token);
            int rc = select_tag->step();
            // DONE here means the token was not found right after its insert in this transaction.
            // Either way the whole batch fails.
            if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? "Nie znaleziono zapisanego tagu " + en.token : select_tag->errmsg();
            card = select_tag->i64(0);
        }
        // Unmarked entries are compared with stored rows whose marker is NULL, which the unique
        // indexes let through. Bind 3 goes through IS, so a NULL card matches a NULL card. A row
        // stored by this code carries empty text as its marker instead, so a repeat of it is
        // caught by the OR IGNORE insert below.
        if (en.marker.empty()) {
            stored_unmarked->reset();
            stored_unmarked->bind(1, en.date_time).bind(2, en.event_type).bind(3, card);
            // SELECT EXISTS always yields one row, so any other result, DONE included, fails the
            // batch.
            if (stored_unmarked->step() != SQLITE_ROW) return stored_unmarked->errmsg();
            if (stored_unmarked->i64(0) != 0) {
                ++n.duplicates;
                continue;
            }
        }
        // The marker is always bound as text (never NULL) so that the unique
        // indexes see a repeated fetch as a duplicate.
        insert_event->reset();
        // The source is "USB" for every recorder entry. The edit and delete commands rely on that
        // value to tell clock events from events added in the app.
        insert_event->bind(1, en.date_time).bind(2, en.event_type).bind(3, en.marker).bind(4, "USB");
        insert_event->bind(5, device_id).bind(6, card);
        if (auto e = insert_event->run())
            return fmt::format("Błąd wstawiania zdarzenia USB (datetime={}, rfid={}): {}", en.date_time, en.token, *e);
        // After OR IGNORE, one changed row means the event was stored. Zero means a unique index
        // matched an existing event, so the entry is counted as a duplicate.
        if (db.changes() == 1) ++n.inserted; else ++n.duplicates;
    }
    // Logged before COMMIT, so the counts are those of the attempted batch even if COMMIT then
    // fails.
    logger()->info("DB: Inserted {} events ({} duplicates, {} inconsistent)", n.inserted, n.duplicates, n.inconsistent());
    return db.exec("COMMIT");
}
}  // namespace

// Runs the registration, then either tells the UI it failed, or reloads the lists and reports how
// many entries were accepted and how many were inconsistent.
Status handle(RegisterEvents c, DbContext& ctx) {
    logger()->info("DB: Registering {} events device name {} model {}", c.entries.size(), c.device_name, c.model);
    Counts n;
    if (auto e = register_entries(ctx.db, c, n)) {
        // Rolling back discards every entry of the failed batch, so a failed batch stores none of
        // its entries.
        ctx.db.rollback_if_open();
        logger()->error("{}", *e);
        logger()->error("Nie zapisano zdarzen z rejestratora: {}", *e);
        // On failure the lists are not reloaded.
        return ctx.post([](DbUiSink& s) { s.register_failed(); });
    }
    if (auto e = ctx.reload_and_refresh()) return e;
    int32_t bad = n.inconsistent();
    // Duplicates count as accepted. For example, 10 entries with 2 rejected by the model check and
    // 3 already stored give accepted 8 and bad 2.
    int32_t accepted = static_cast<int32_t>(c.entries.size()) - bad;
    return ctx.post([accepted, bad](DbUiSink& s) { s.registered_events(accepted, bad); });
}

// Adds one event typed in by the user, with source "APP", as a single insert without an explicit
// transaction.
Status handle(AddEvent c, DbContext& ctx) {
    logger()->info("DB: Adding event: \"{}\" \"{}\" {} at {}", c.token, c.worker, c.event_type, c.occurred_at);
    auto add = [&]() -> Status {
        if (!is_valid_time_text(c.occurred_at)) return std::string(kInvalidTime);
        // An unknown token is no error: card_id returns empty and the event is stored with a NULL
        // card.
        auto card = card_id(ctx.db, c.token);
        if (!card) return card.error();
        auto worker = resolve_worker(ctx.db, c.worker_id, c.worker, ctx.name_order);
        if (!worker) return worker.error();
        auto st = ctx.db.prepare(
            "INSERT INTO events (card_id, worker_id, occurred_at, event_type, event_marker, event_source) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (!st) return st.error();
        st->bind(1, *card).bind(2, *worker).bind(3, c.occurred_at).bind(4, c.event_type).bind(5, c.event_marker).bind(6, "APP");
        return st->run();
    };
    // A failed add is posted to the UI as a plain failure, and the lists are reloaded whether or
    // not the add succeeded. If the post itself fails, that error is returned and no reload
    // happens.
    if (auto e = add()) {
        logger()->error("Błąd dodawania zdarzenia: {}", *e);
        if (auto p = ctx.post([](DbUiSink& s) { s.event_not_saved(EventSaveFailure::failed); })) return p;
    }
    return ctx.reload_and_refresh();
}

// The correction is checked against the event as it stands now, in the same
// transaction that stores it: an event deleted or restored since the dialog
// opened is refused whole and the user is told.
Status handle(EditEvent c, DbContext& ctx) {
    // Set when the failure comes from the event having gone or been marked DELETED, so the UI
    // shows event_changed instead of failed.
    bool changed = false;
    auto edit = [&]() -> Status {
        if (!is_valid_time_text(c.occurred_at)) return std::string(kInvalidTime);
        // IMMEDIATE takes the write lock before the source is read, so no other writer can change
        // the event between the check and the write.
        if (auto e = ctx.db.exec("BEGIN IMMEDIATE")) return e;
        auto q = ctx.db.prepare("SELECT event_source FROM events WHERE id = ?1");
        if (!q) return q.error();
        q->bind(1, c.id);
        int rc = q->step();
        // An event missing now counts as changed since the dialog opened.
        if (rc == SQLITE_DONE) {
            changed = true;
            return std::string("Zdarzenie do edycji nie istnieje");
        }
        if (rc != SQLITE_ROW) return q->errmsg();
        // A NULL source reads as empty and is refused like any unknown source. Only DELETED marks
        // the failure as changed.
        std::string source = q->is_null(0) ? "" : q->text(0);
        q = Result<Stmt>::fail("");
        if (source != "USB" && source != "APP") {
            changed = source == "DELETED";
            return std::string("Nie można edytować usuniętego zdarzenia ani zdarzenia o nieznanym pochodzeniu");
        }
        auto card = card_id(ctx.db, c.token);
        if (!card) return card.error();
        auto worker = resolve_worker(ctx.db, c.worker_id, c.worker, ctx.name_order);
        if (!worker) return worker.error();
        // A recorder event is never altered in place. A new APP row holds the correction, with
        // based_on_event_id pointing at the original, and the original is then marked DELETED. The
        // delete command can undo both steps.
        if (source == "USB") {
            auto ins = ctx.db.prepare(
                "INSERT INTO events (worker_id, card_id, occurred_at, event_type, event_marker, event_source, based_on_event_id) VALUES(?1, ?2, ?3, ?4, ?5, 'APP', ?6)");
            if (!ins) return ins.error();
            ins->bind(1, *worker).bind(2, *card).bind(3, c.occurred_at).bind(4, c.event_type).bind(5, c.event_marker).bind(6, c.id);
            if (auto e = ins->run()) return e;
            auto mark = ctx.db.prepare("UPDATE events SET event_source = 'DELETED' WHERE id = ?1 AND event_source = 'USB'");
            if (!mark) return mark.error();
            mark->bind(1, c.id);
            if (auto e = mark->run()) return e;
            // The marking must change exactly the original row. Otherwise the edit fails, and the
            // rollback also removes the correction inserted above.
            if (ctx.db.changes() != 1) return std::string("Nie oznaczono poprawianego zdarzenia jako usuniętego");
        } else {
            // An APP event, a correction included, is updated in place and keeps its
            // based_on_event_id link.
            auto up = ctx.db.prepare(
                "UPDATE events SET worker_id = ?1, card_id = ?2, occurred_at = ?3, event_type = ?4, event_marker = ?5 WHERE id = ?6");
            if (!up) return up.error();
            up->bind(1, *worker).bind(2, *card).bind(3, c.occurred_at).bind(4, c.event_type).bind(5, c.event_marker).bind(6, c.id);
            if (auto e = up->run()) return e;
        }
        return ctx.db.exec("COMMIT");
    };
    if (auto e = edit()) {
        ctx.db.rollback_if_open();
        logger()->error("Błąd edycji zdarzenia: {}", *e);
        // For example, editing an event that was deleted meanwhile gives event_changed, while a
        // bad time text gives failed.
        const auto failure = changed ? EventSaveFailure::event_changed : EventSaveFailure::failed;
        if (auto p = ctx.post([failure](DbUiSink& s) { s.event_not_saved(failure); })) return p;
    }
    return ctx.reload_and_refresh();
}

// Deletion depends on the source. A USB event is hidden as DELETED, a DELETED one is restored, a
// correction is removed and its original restored, and a plain APP event is removed.
Status handle(DeleteEvent c, DbContext& ctx) {
    logger()->info("Deleting event with ID: {}", c.id);
    logger()->info("Deleting event with DB id: {}", c.id);
    // Binds id as parameter 1 and runs one statement. Every branch below uses it.
    auto exec1 = [&](const char* sql, int64_t id) -> Status {
        auto st = ctx.db.prepare(sql);
        if (!st) return st.error();
        st->bind(1, id);
        return st->run();
    };
    auto del = [&]() -> Status {
        if (auto e = ctx.db.exec("BEGIN DEFERRED")) return e;
        auto q = ctx.db.prepare("SELECT event_source, based_on_event_id FROM events WHERE id = ?1");
        if (!q) return q.error();
        q->bind(1, c.id);
        int rc = q->step();
        // The lists are still reloaded after this failure, so the missing event drops from view.
        if (rc == SQLITE_DONE) return std::string("Zdarzenie do usunięcia lub przywrócenia nie istnieje");
        if (rc != SQLITE_ROW) return q->errmsg();
        auto source = q->opt_text(0);
        auto based = q->opt_i64(1);
        q = Result<Stmt>::fail("");
        if (source == "USB") {
            if (auto e = exec1("UPDATE events SET event_source = 'DELETED' WHERE id = ?1", c.id)) return e;
        } else if (source == "DELETED") {
            if (auto e = exec1("DELETE FROM events WHERE based_on_event_id = ?1 AND event_source = 'APP'", c.id)) return e;
            if (auto e = exec1("UPDATE events SET event_source = 'USB' WHERE id = ?1", c.id)) return e;
        } else if (source == "APP" && based) {
            if (auto e = exec1("UPDATE events SET event_source = 'USB' WHERE id = ?1 AND event_source = 'DELETED'", *based)) return e;
            if (ctx.db.changes() != 1) return std::string("Nie można przywrócić oryginału korekty");
            if (auto e = exec1("DELETE FROM events WHERE id = ?1", c.id)) return e;
        } else if (source == "APP") {
            if (auto e = exec1("DELETE FROM events WHERE id = ?1", c.id)) return e;
        } else {
            return std::string("Nieznane pochodzenie zdarzenia — operacja przerwana");
        }
        return ctx.db.exec("COMMIT");
    };
    // A failure is only logged. The UI gets no notice, but the reload still runs.
    if (auto e = del()) {
        ctx.db.rollback_if_open();
        logger()->error("Błąd usuwania zdarzenia: {}", *e);
    }
    return ctx.reload_and_refresh();
}

}  // namespace vurnal::db
