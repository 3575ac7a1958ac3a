/*
 * Reads the database into memory: workers with their cards, the card list, the event list,
 * display-name lists and look-ups of workers by display name. Before events are read, dates stored
 * as "YYYY-010-DD…" are rewritten in the table, and a row that would then duplicate an identical
 * one is merged into it; EventReader repairs any such date that remains, in memory only, and
 * shares repeated texts through a TextPool. Workers, cards and names are put in the collation
 * order that collation_ranks gives, since none of the queries orders them. load_db_state runs
 * load_workers_and_tags (which runs the model-number migration first), then load_events, and
 * finally drops the events that is_event_consistent rejects.
 */
#include "db/state.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <tuple>

#include <fmt/format.h>

#include "common/collation.h"
#include "common/log.h"
#include "db/text.h"

namespace vurnal::db {

namespace {
auto logger() { return vurnal::log::get("db"); }
}

// The pairs are applied one after the other; a failure is logged and the other pair still runs, so
// the caller never sees an error.
void migrate_wifi_variant_model_numbers(Db& db) {
    for (auto [from, to] : {std::pair{564, 562}, std::pair{565, 563}}) {
        auto st = db.prepare("UPDATE devices SET model_number = ?2 WHERE model_number = ?1");
        Status e = st ? std::nullopt : Status(st.error());
        if (!e) {
            st->bind(1, from).bind(2, to);
            e = st->run();
        }
        if (e) {
            logger()->error("Błąd migracji model_number {} -> {}: {}", from, to, *e);
        } else if (db.changes() > 0) {
            logger()->info("DB: migrate_wifi_variant_model_numbers: {} urządzeń {} -> {}", db.changes(), from, to);
        }
    }
}

namespace {

// Matches only texts of exactly 21 characters whose month field has three digits, "010"; the SQL
// quotes belong to the macro so it can be pasted straight into a query.
#define OCTOBER_GLOB "'[0-9][0-9][0-9][0-9]-010-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]Z'"

using OctoberRows = std::vector<std::pair<int64_t, std::string>>;

// Rewrites "YYYY-010-DD" dates of the rows `collect` lists (id, occurred_at)
// in one transaction, merging identical duplicates.
Status repair_october_rows(Db& db, const std::function<Status(OctoberRows&)>& collect) {
    // After this point every error goes through `fail`, which rolls the transaction back before
    // returning the text.
    if (auto e = db.exec("BEGIN DEFERRED")) return e;
    auto fail = [&](std::string e) -> Status {
        db.rollback_if_open();
        return e;
    };
    OctoberRows cands;
    // The rows are collected inside the transaction, so the updates work on the same snapshot the
    // list came from.
    if (auto e = collect(cands)) return fail(*e);
    int rc;
    int64_t count = 0;
    for (const auto& [id, text] : cands) {
        auto fixed = normalize_october_date(text);
        // A text that normalize_october_date returns no value for is left as it is.
        if (!fixed) continue;
        // The old text is part of the condition, so a row whose date changed since it was
        // collected is not touched and adds nothing to the count.
        auto up = db.prepare("UPDATE events SET occurred_at = ?1 WHERE id = ?2 AND occurred_at = ?3");
        if (!up) return fail(up.error());
        up->bind(1, *fixed).bind(2, id).bind(3, text);
        int r = up->step();
        if (r == SQLITE_DONE) {
            count += db.changes();
            continue;
        }
        std::string err = up->errmsg();
        // Only a UNIQUE violation with the transaction still open is treated as a collision; any
        // other error, or a transaction SQLite has already ended, fails the whole repair.
        if (db.extended_errcode() != SQLITE_CONSTRAINT_UNIQUE || !db.in_transaction()) return fail(err);
        // Replacing the statement finalizes the failed UPDATE before the next statements run.
        up = Result<Stmt>::fail("");
        // Lists the other events at the repaired date with the same card, type and marker, flagged
        // when worker, device, source and based_on_event_id also match and the broken row's
        // based_on_event_id is null or points at neither row.
        auto col = db.prepare(
            "SELECT b.id, (a.worker_id IS b.worker_id AND a.device_id IS b.device_id AND a.event_source IS b.event_source AND a.based_on_event_id IS b.based_on_event_id AND (a.based_on_event_id IS NULL OR (a.based_on_event_id != a.id AND a.based_on_event_id != b.id))) FROM events a JOIN events b ON b.id != a.id AND b.card_id IS a.card_id AND b.event_type = a.event_type AND b.event_marker IS a.event_marker WHERE a.id = ?1 AND b.occurred_at = ?2");
        if (!col) return fail(col.error());
        col->bind(1, id).bind(2, *fixed);
        std::vector<std::pair<int64_t, bool>> hits;
        while ((rc = col->step()) == SQLITE_ROW) hits.emplace_back(col->i64(0), col->i64(1) != 0);
        if (rc != SQLITE_DONE) return fail(col->errmsg());
        if (hits.empty()) return fail("Nieznana kolizja UNIQUE przy naprawie daty zdarzenia id=" + std::to_string(id));
        // A merge needs exactly one colliding row and it must be identical: corrections that
        // pointed at the broken row are moved to the survivor, then the broken row is deleted.
        // Otherwise both rows stay and the stored date keeps its "010" form for reads to repair.
        if (hits.size() == 1 && hits[0].second) {
            int64_t other = hits[0].first;
            auto rp = db.prepare("UPDATE events SET based_on_event_id = ?1 WHERE based_on_event_id = ?2");
            if (!rp) return fail(rp.error());
            rp->bind(1, other).bind(2, id);
            if (auto e = rp->run()) return fail(*e);
            auto del = db.prepare("DELETE FROM events WHERE id = ?1");
            if (!del) return fail(del.error());
            del->bind(1, id);
            if (auto e = del->run()) return fail(*e);
            count += db.changes();
            logger()->info("Scalono identyczny duplikat październikowy id={} z id={}", id, other);
        } else {
            logger()->warn("Kolizja daty październikowej id={}: zachowano rekordy o różnych metadanych; odczyt użyje {}", id, *fixed);
        }
    }
    // A failed COMMIT also goes through `fail`, so nothing of this pass is left half done.
    if (auto e = db.exec("COMMIT")) return fail(*e);
    if (count > 0) logger()->info("Naprawiono {} historycznych dat październikowych (010 -> 10) w bazie", count);
    return std::nullopt;
}

}  // namespace

// Repairs every row of the table whose stored date matches OCTOBER_GLOB.
Status repair_october_dates(Db& db) {
    return repair_october_rows(db, [&](OctoberRows& cands) -> Status {
        auto sel = db.prepare("SELECT id, occurred_at FROM events WHERE occurred_at GLOB " OCTOBER_GLOB);
        if (!sel) return sel.error();
        int rc;
        while ((rc = sel->step()) == SQLITE_ROW) cands.emplace_back(sel->i64(0), sel->text(1));
        if (rc != SQLITE_DONE) return sel->errmsg();
        return std::nullopt;
    });
}

namespace {

// EventReader::read reads these fourteen columns by position (0 to 13); adding or moving one means
// changing those indexes too. The report query adds the date flag as a fifteenth column, index 14.
#define EVENT_COLUMNS                                                                                         \
    "e.id, e.card_id, c.worker_id, e.occurred_at, e.event_type, e.event_marker, e.event_source, w.first_name, " \
    "w.last_name, c.token, d.model_number, d.alias, d.mac, d.connection"
// Newest first; events at the same time are ordered by type, then marker, then id, each
// descending.
#define EVENT_ORDER "e.occurred_at DESC, e.event_type DESC, e.event_marker DESC, e.id DESC"

// Reads the rows of a query on EVENT_COLUMNS, repairing October dates in memory.
class EventReader {
public:
    // `broken` gets the rows whose last column flags a stored "YYYY-010-DD" date.
    explicit EventReader(std::vector<Event>& out, OctoberRows* broken = nullptr) : out_(out), broken_(broken) {}

    // The views that `txt` returns point into the current row and are valid only until the next
    // step, so each is copied (into the event's texts or into name_) first; a NULL column gives an
    // empty view. A row with an id, date or type of another storage type stops the read with an
    // error.
    Status read(Stmt& s) {
        auto txt = [&](int c) {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), c));
            return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(s.get(), c))) : std::string_view();
        };
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            if (s.type(0) != SQLITE_INTEGER || s.type(3) != SQLITE_TEXT || s.type(4) != SQLITE_TEXT)
                return "Błąd odczytu kolumny zdarzenia";
            Event& e = out_.emplace_back();
            e.id = s.i64(0);
            e.tagID = s.opt_i64(1);
            e.workerID = s.opt_i64(2);
            const std::string_view when = txt(3);
            // Column 14 is read only when `broken_` is given, that is, only for queries that
            // select the date flag.
            if (broken_ && s.i64(14) != 0) broken_->emplace_back(e.id, std::string(when));
            // Only a 21-character text can have the three-digit month form; the event gets the
            // repaired text while `broken_` records the stored one for the table's repair.
            const auto repaired = when.size() == 21 ? normalize_october_date(when) : std::nullopt;
            e.dateTime = repaired ? std::string_view(*repaired) : when;
            repaired_ = repaired_ || repaired;
            e.eventType = shared(kType, txt(4));
            e.eventMarker = shared(kMarker, txt(5));
            e.eventSource = shared(kSource, txt(6));
            // The worker name is set only when both name columns are text; a card with no worker,
            // or no card at all, leaves it empty.
            if (s.type(7) == SQLITE_TEXT && s.type(8) == SQLITE_TEXT) {
                name_.assign(txt(7)).append(1, ' ').append(txt(8));
                e.temp_workerName = shared(kName, name_);
            }
            e.temp_tag = shared(kTag, txt(9));
            // With no joined device row the model is -1 and the connection 0.
            e.temp_device_model = s.type(10) == SQLITE_INTEGER ? static_cast<int32_t>(s.i64(10)) : -1;
            const std::string_view alias = txt(11);
            // An empty or NULL alias falls back to the device's MAC.
            e.temp_device_alias = shared(kAlias, alias.empty() ? txt(12) : alias);
            e.temp_device_connection = s.type(13) == SQLITE_INTEGER ? static_cast<int32_t>(s.i64(13)) : 0;
            warn_if_invalid(e);
        }
        if (rc != SQLITE_DONE) return s.errmsg();
        return std::nullopt;
    }

    // Newest first again once repaired dates moved.
    void finish() {
        // The sort compares dates only, so events at equal times keep the query's order by type,
        // marker and id.
        if (repaired_)
            std::stable_sort(out_.begin(), out_.end(), [](const Event& a, const Event& b) { return a.dateTime > b.dateTime; });
    }

private:
    enum Column { kType, kMarker, kSource, kName, kTag, kAlias, kColumns };

    // The list's one copy of `s`; consecutive events mostly repeat a column's text.
    const SharedText& shared(Column c, std::string_view s) {
        // last_ keeps the previous text of each column, so a repeated text costs one comparison
        // instead of a pool look-up; the result is a reference into last_, copied by the
        // assignment to the event.
        SharedText& last = last_[c];
        if (last != s) last = pool_.intern(s);
        return last;
    }

    // Events other than Date and PowerON that have no marker are logged for the first 50; the 50th
    // also logs that later ones go unreported, and warned_ is set to 51 so every later call
    // returns at once.
    void warn_if_invalid(const Event& e) {
        if (e.eventType == "Date" || e.eventType == "PowerON" || !e.eventMarker.empty() || warned_ > 50) return;
        if (warned_ < 50)
            logger()->warn("Nieprawidłowe zdarzenie w bazie (id={}, typ={}, data={}) — brak oznaczenia, zachowuję w bazie; pomijane w raportach",
                           e.id, e.eventType.view(), e.dateTime.view());
        if (++warned_ == 50) {
            logger()->warn("Więcej niż {} nieprawidłowych zdarzeń w bazie — kolejne nie będą już zgłaszane na terminalu", 50);
            warned_ = 51;
        }
    }

    std::vector<Event>& out_;
    OctoberRows* broken_;
    TextPool pool_;
    SharedText last_[kColumns];
    std::string name_;
    bool repaired_ = false;
    int warned_ = 0;
};

// Zero-padded "YYYY-MM-DD", e.g. "2024-03-07", the form the stored texts begin with, so plain text
// comparison orders dates.
std::string date_key(std::chrono::year_month_day d) {
    return fmt::format("{:04}-{:02}-{:02}", int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

}  // namespace

Result<std::vector<Event>> load_events(Db& db, size_t expected_events) {
    using R = Result<std::vector<Event>>;
    // The table's October dates are repaired first, so a failed repair fails the whole load.
    if (auto e = repair_october_dates(db)) return R::fail(*e);
    auto st = db.prepare("SELECT " EVENT_COLUMNS " FROM events e LEFT JOIN cards c ON e.card_id = c.id "
                         "LEFT JOIN workers w ON c.worker_id = w.id LEFT JOIN devices d ON e.device_id = d.id "
                         "ORDER BY " EVENT_ORDER);
    if (!st) return R::fail(st.error());
    std::vector<Event> out;
    // Room for the expected count plus an eighth and 16 more, e.g. 916 for 800 expected.
    out.reserve(expected_events + expected_events / 8 + 16);
    EventReader reader(out);
    if (auto e = reader.read(*st)) return R::fail(*e);
    reader.finish();
    return out;
}

Result<std::vector<Event>> load_events_for_report(Db& db, int64_t worker_id, std::chrono::year_month_day first_day,
                                                  std::chrono::year_month_day last_day,
                                                  std::chrono::seconds past_last_day) {
    using R = Result<std::vector<Event>>;
    using namespace std::chrono;
    // An invalid bound reads the whole event list, of every worker, with no date range.
    if (!first_day.ok() || !last_day.ok()) return load_events(db);
    // The bounds are kept to the four-digit years date_key writes, so the texts still compare as
    // dates.
    first_day = std::max(first_day, year{0} / January / 1);
    last_day = std::min(last_day, year{9999} / December / 31);
    if (last_day < first_day) return std::vector<Event>{};  // no stored date can be in it
    // Dated texts of the range sort from "first" to "last" + "U" (past 'T');
    // a stretch past the last day ends before the text of its end time.
    // A stored "YYYY-010-DD" date sorts just after January of its year, so the
    // range already holds it unless the range starts after January of that
    // year: the October of the first year gets a range of its own.
    const std::string lo = date_key(first_day);
    // 'U' sorts after 'T', so every time of the last day lies below the bound:
    // "2024-03-31T23:59:59Z" < "2024-03-31U".
    std::string hi = date_key(last_day) + "U";
    auto read_to = last_day;
    // A stretch of under a day ends at that time of the next day, exclusive: 6 h past 2024-03-31
    // gives "2024-04-01T06:00:00Z"; a day or more takes the whole next day. The min keeps hh_mm_ss
    // below 24 hours.
    if (past_last_day > seconds{0} && last_day < year{9999} / December / 31) {
        read_to = year_month_day{sys_days{last_day} + days{1}};
        const hh_mm_ss<seconds> until{std::min(past_last_day, seconds{days{1}} - seconds{1})};
        hi = past_last_day >= days{1} ? date_key(read_to) + "U"
                                      : fmt::format("{}T{:02}:{:02}:{:02}Z", date_key(read_to), until.hours().count(),
                                                    until.minutes().count(), until.seconds().count());
    }
    // Only October of the first year is read separately, from the later of first_day and 1 October
    // to the earlier of read_to and 31 October; e.g. 2023-09-15 to 2023-12-31 gives "2023-010-01"
    // and "2023-010-31U". Otherwise both bounds stay empty and the second slice matches no row, as
    // no text is below "".
    std::string oct_lo, oct_hi;
    const year y = first_day.year();
    const auto from = std::max(first_day, y / October / 1), to = std::min(read_to, y / October / 31);
    if (from <= to) {
        oct_lo = fmt::format("{:04}-010-{:02}", int(y), unsigned(from.day()));
        oct_hi = fmt::format("{:04}-010-{:02}U", int(y), unsigned(to.day()));
    }
    // CROSS JOIN keeps the cards outside, so events are found through the
    // (card_id, occurred_at) index and never through the date alone.
#define SLICE_SELECT                                                                                              \
    "SELECT " EVENT_COLUMNS ", e.occurred_at GLOB " OCTOBER_GLOB " FROM cards c CROSS JOIN events e ON e.card_id = c.id " \
    "LEFT JOIN workers w ON c.worker_id = w.id LEFT JOIN devices d ON e.device_id = d.id WHERE c.worker_id = ?1 "
    // UNION also drops a row found by both slices; the positions 4, 5, 6 and 1 are the columns of
    // EVENT_ORDER. Rows are ordered by their stored text, so repaired October rows are put in
    // place by finish.
    static const char* const kSlice = SLICE_SELECT "AND e.occurred_at >= ?2 AND e.occurred_at < ?3 UNION "
                                      SLICE_SELECT "AND e.occurred_at >= ?4 AND e.occurred_at < ?5 "
                                      "ORDER BY 4 DESC, 5 DESC, 6 DESC, 1 DESC";
#undef SLICE_SELECT
    // Stored October dates found are repaired and the events read again.
    for (int pass = 0;; ++pass) {
        std::vector<Event> out;
        OctoberRows broken;
        EventReader reader(out, &broken);
        {
            auto st = db.prepare(kSlice);
            if (!st) return R::fail(st.error());
            st->bind(1, worker_id).bind(2, lo).bind(3, hi).bind(4, oct_lo).bind(5, oct_hi);
            if (auto e = reader.read(*st)) return R::fail(*e);
        }
        if (pass == 0 && !broken.empty()) {
            // The collector hands over the rows already flagged instead of querying the table
            // again.
            auto e = repair_october_rows(db, [&](OctoberRows& rows) -> Status {
                rows = std::move(broken);
                return std::nullopt;
            });
            if (e) return R::fail(*e);
            continue;
        }
        reader.finish();
        return out;
    }
}

size_t drop_inconsistent_events(std::vector<Event>& events) {
    // remove_if keeps the order of the kept events and needs no buffer
    auto it = std::remove_if(events.begin(), events.end(), [](const Event& e) { return !is_event_consistent(e); });
    // The count of dropped events, which the caller only logs.
    size_t n = static_cast<size_t>(events.end() - it);
    events.erase(it, events.end());
    return n;
}

Result<DbState> load_db_state(Db& db, size_t expected_events) {
    using R = Result<DbState>;
    // Workers and cards come first; any failure, there or in the events, fails the whole state.
    auto state = load_workers_and_tags(db);
    if (!state) return state;
    auto events = load_events(db, expected_events);
    if (!events) return R::fail(events.error());
    state->events = std::move(*events);
    size_t before = state->events.size();
    if (size_t n = drop_inconsistent_events(state->events))
        logger()->info("DB: cleanup_inconsistent_events checked {} events, removed {}", before, n);
    return state;
}

Result<DbState> load_workers_and_tags(Db& db) {
    using R = Result<DbState>;
    // The migration runs on every load; its failures are only logged.
    migrate_wifi_variant_model_numbers(db);
    DbState state;
    {
        // The LEFT JOIN gives one row per card of a worker, or a single row with a NULL token for
        // a worker without cards; `index` sends each later row of the same worker to its entry,
        // skipping tokens it already holds.
        auto st = db.prepare("SELECT w.id, w.first_name, w.last_name, w.position, w.department, c.token FROM workers w LEFT JOIN cards c ON w.id = c.worker_id");
        if (!st) return R::fail(st.error());
        std::unordered_map<int64_t, size_t> index;
        int rc;
        while ((rc = st->step()) == SQLITE_ROW) {
            int64_t id = st->i64(0);
            auto tok = st->opt_text(5);
            auto [it, fresh] = index.try_emplace(id, state.workers.size());
            if (fresh) {
                Worker w;
                w.id = id;
                w.firstName = st->text(1);
                w.lastName = st->text(2);
                w.position = st->text(3);
                w.department = st->text(4);
                if (tok) w.temp_tags.push_back(std::move(*tok));
                state.workers.push_back(std::move(w));
            } else if (tok) {
                auto& tags = state.workers[it->second].temp_tags;
                if (std::find(tags.begin(), tags.end(), *tok) == tags.end()) tags.push_back(std::move(*tok));
            }
        }
        if (rc != SQLITE_DONE) return R::fail(st->errmsg());
        // By first name, then last name, in the interface language's order,
        // not in the bytes' order the table's index would give.
        std::vector<std::string_view> first, last;
        for (const auto& w : state.workers) {
            first.push_back(w.firstName);
            last.push_back(w.lastName);
        }
        // Ties in the first name are broken by the last name, and full ties keep the query's order
        // through stable_sort.
        const auto by_first = collation_ranks(first), by_last = collation_ranks(last);
        std::vector<size_t> order(state.workers.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::tuple(by_first[a], by_last[a]) < std::tuple(by_first[b], by_last[b]);
        });
        std::vector<Worker> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(std::move(state.workers[i]));
        state.workers = std::move(sorted);
    }
    {
        auto st = db.prepare("SELECT c.id, c.token, c.worker_id, w.first_name, w.last_name FROM cards c LEFT JOIN workers w ON c.worker_id = w.id");
        if (!st) return R::fail(st.error());
        // Assigned cards first, by last name, first name and token in the
        // interface language's order.
        std::vector<std::string> first, last;
        int rc;
        while ((rc = st->step()) == SQLITE_ROW) {
            TagEntry t;
            t.id = st->i64(0);
            t.token = st->text(1);
            // Blank tokens are skipped before anything is pushed, so `first`, `last` and
            // state.tags stay aligned by position.
            if (is_blank_token(t.token)) continue;
            t.worker_id = st->opt_i64(2);
            // A card with no worker, or whose worker row is missing, gets empty names and no
            // worker_name.
            const bool named = st->type(3) == SQLITE_TEXT && st->type(4) == SQLITE_TEXT;
            first.push_back(named ? st->text(3) : std::string());
            last.push_back(named ? st->text(4) : std::string());
            if (named) t.worker_name = first.back() + " " + last.back();
            state.tags.push_back(std::move(t));
        }
        if (rc != SQLITE_DONE) return R::fail(st->errmsg());
        const auto views = [](const std::vector<std::string>& texts) {
            return std::vector<std::string_view>(texts.begin(), texts.end());
        };
        std::vector<std::string_view> tokens;
        for (const auto& t : state.tags) tokens.push_back(t.token);
        const auto by_last = collation_ranks(views(last)), by_first = collation_ranks(views(first)),
                   by_token = collation_ranks(tokens);
        std::vector<size_t> order(state.tags.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const auto key = [&](size_t i) {
                // Cards with a worker_id sort first (false before true), then by last name, first
                // name and token.
                return std::tuple(!state.tags[i].worker_id.has_value(), by_last[i], by_first[i], by_token[i]);
            };
            return key(a) < key(b);
        });
        std::vector<TagEntry> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(std::move(state.tags[i]));
        state.tags = std::move(sorted);
    }
    return state;
}

// A failed prepare gives an empty list; a failed step keeps the names read so far, which are still
// sorted.
std::vector<std::string> list_names(Db& db, int32_t name_order) {
    std::vector<std::string> names;
    auto st = db.prepare("SELECT first_name, last_name FROM workers");
    if (!st) {
        logger()->error("Błąd przygotowania zapytania list_names: {}", st.error());
        return names;
    }
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) names.push_back(format_display_name(st->text(0), st->text(1), name_order));
    if (rc != SQLITE_DONE) logger()->error("Błąd iteracji po wierszach list_names: {}", st->errmsg());
    // Every list of names the interface shows is this one: it is put in the
    // interface language's order of the names as shown ("Łukasz" before
    // "zbigniew"), not in the bytes' order the table's index gives.
    const auto rank = collation_ranks(std::vector<std::string_view>(names.begin(), names.end()));
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (size_t i : order) sorted.push_back(std::move(names[i]));
    return sorted;
}

// Workers without cards are left out, and the tokens of workers with equal display names end up
// under one key; a failed step keeps what was read.
WorkerTagMap list_tags(Db& db, int32_t name_order) {
    WorkerTagMap map;
    auto st = db.prepare("SELECT w.id, w.first_name, w.last_name, c.token FROM workers w LEFT JOIN cards c ON w.id = c.worker_id");
    if (!st) {
        logger()->error("Błąd przygotowania zapytania list_tags: {}", st.error());
        return map;
    }
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        if (st->type(3) != SQLITE_TEXT) continue;
        map[format_display_name(st->text(1), st->text(2), name_order)].push_back(st->text(3));
    }
    if (rc != SQLITE_DONE) logger()->error("Błąd iteracji po wierszach list_tags: {}", st->errmsg());
    return map;
}

namespace {
// Names are compared in their displayed form for `name_order`, because the table stores only the
// parts; with `all` false the first match in the table's row order ends the scan.
Result<std::vector<int64_t>> worker_ids_named(Db& db, const std::string& name, int32_t name_order, bool all) {
    using R = Result<std::vector<int64_t>>;
    auto st = db.prepare("SELECT id, first_name, last_name FROM workers");
    if (!st) return R::fail(st.error());
    std::vector<int64_t> ids;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        if (format_display_name(st->text(1), st->text(2), name_order) == name) {
            ids.push_back(st->i64(0));
            if (!all) return ids;
        }
    }
    if (rc != SQLITE_DONE) return R::fail(st->errmsg());
    return ids;
}
}  // namespace

// Gives the first worker with that display name, or none; duplicates are not checked.
Result<std::optional<int64_t>> find_worker_id(Db& db, const std::string& name, int32_t name_order) {
    using R = Result<std::optional<int64_t>>;
    auto ids = worker_ids_named(db, name, name_order, false);
    if (!ids) return R::fail(ids.error());
    return ids->empty() ? std::optional<int64_t>() : std::optional(ids->front());
}

// An id that still exists wins; a missing or unknown id falls back to the name, where more than
// one match is an error and no match gives an empty value.
Result<std::optional<int64_t>> resolve_worker(Db& db, const std::optional<int64_t>& worker_id,
                                              const std::string& name, int32_t name_order) {
    using R = Result<std::optional<int64_t>>;
    if (worker_id) {
        auto st = db.prepare("SELECT id FROM workers WHERE id = ?1");
        if (!st) return R::fail(st.error());
        st->bind(1, *worker_id);
        int rc = st->step();
        if (rc == SQLITE_ROW) return std::optional(*worker_id);
        if (rc != SQLITE_DONE) return R::fail(st->errmsg());
    }
    auto ids = worker_ids_named(db, name, name_order, true);
    if (!ids) return R::fail(ids.error());
    if (ids->size() > 1) return R::fail("Niejednoznaczna nazwa pracownika: " + name);
    return ids->empty() ? std::optional<int64_t>() : std::optional(ids->front());
}

}  // namespace vurnal::db
