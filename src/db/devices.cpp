/*
 * Reads and writes recorder rows in the devices table and handles the device commands of the
 * database worker. Listing goes through list_devices, and refresh_devices posts the list to the UI
 * sink. Every command except CheckDeviceTypes ends by posting the fresh list: DeleteDevice,
 * DeleteDeviceIfUnused and UpdateAlias do so always, InsertMac only when a row changed, and
 * MergeUsbOtaIdentity only on success. The USB OTA merge runs inside one immediate transaction,
 * and its handler rolls it back on any failure.
 */
#include "db/devices.h"

#include <fmt/format.h>

#include "common/log.h"
#include "db/context.h"
#include "db/text.h"

namespace vurnal::db {

namespace {
auto logger() { return vurnal::log::get("db"); }
}

Result<std::vector<DeviceRow>> list_devices(Db& db) {
    using R = Result<std::vector<DeviceRow>>;
    // Highest id first gives the newest-first order that merge_device_rows keeps.
    auto st = db.prepare("select mac, alias, model_number, connection from devices order by id desc");
    if (!st) return R::fail(st.error());
    std::vector<DeviceRow> rows;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW)
        rows.push_back({st->text(0), st->text(1), static_cast<int32_t>(st->i64(2)), static_cast<int32_t>(st->i64(3))});
    // Stepping stops at the first result other than a row; only SQLITE_DONE means the whole table
    // was read.
    if (rc != SQLITE_DONE) return R::fail(st->errmsg());
    return rows;
}

Status post_device_rows(const DbContext& ctx, std::vector<DeviceRow> rows) {
    return ctx.post([rows = std::move(rows)](DbUiSink& s) mutable { s.device_rows(std::move(rows)); });
}

Status refresh_devices(DbContext& ctx) {
    auto rows = list_devices(ctx.db);
    if (!rows) return rows.error();
    return post_device_rows(ctx, std::move(*rows));
}

Result<std::optional<DeviceRowDb>> find_device_by_mac(Db& db, const std::string& mac) {
    using R = Result<std::optional<DeviceRowDb>>;
    // NULL model or connection reads as 0. No matching row gives an empty optional rather than an
    // error.
    auto st = db.prepare("SELECT id, alias, server_auth, COALESCE(model_number, 0), COALESCE(connection, 0) FROM devices WHERE mac = ?1");
    if (!st) return R::fail(st.error());
    st->bind(1, mac);
    int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<DeviceRowDb>();
    if (rc != SQLITE_ROW) return R::fail(st->errmsg());
    return std::optional(DeviceRowDb{st->i64(0), st->opt_text(1), st->opt_text(2), static_cast<int32_t>(st->i64(3)),
                                     static_cast<int32_t>(st->i64(4))});
}

Result<std::vector<DeviceRecord>> read_device_records(Db& db) {
    using R = Result<std::vector<DeviceRecord>>;
    // Unlike find_device_by_mac, NULLs are kept as empty optionals, so a record written back with
    // upsert_device keeps them NULL.
    auto st = db.prepare("SELECT mac, alias, server_auth, model_number, connection FROM devices");
    if (!st) return R::fail(st.error());
    std::vector<DeviceRecord> out;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW)
        out.push_back({st->text(0), st->opt_text(1), st->opt_text(2), st->opt_i64(3), st->opt_i64(4)});
    if (rc != SQLITE_DONE) return R::fail(st->errmsg());
    return out;
}

Status upsert_device(Db& db, const std::vector<DeviceRecord>& records) {
    auto up = db.prepare("UPDATE devices SET alias = ?2, server_auth = ?3, model_number = ?4, connection = ?5 WHERE mac = ?1");
    auto ins = db.prepare("INSERT INTO devices (mac, alias, server_auth, model_number, connection) VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!up) return up.error();
    if (!ins) return ins.error();
    for (const auto& r : records) {
        // Both statements are reset and rebound for every record, so whichever one runs sees this
        // record's values.
        for (auto* st : {&*up, &*ins}) {
            st->reset();
            st->bind(1, r.mac).bind(2, r.alias).bind(3, r.server_auth).bind(4, r.model_number).bind(5, r.connection);
        }
        if (auto e = up->run()) return e;
        // The UPDATE changed no row only when no row has this MAC, so the record is inserted
        // instead. The two steps run in no transaction of their own.
        if (db.changes() == 0)
            if (auto e = ins->run()) return e;
    }
    return std::nullopt;
}

// Accepts "M562W", "M563W" or "M572W" matching the model, optionally followed by "IFI", then
// nothing or "-" and a decimal number from 2 to 0xFFFFFFFF. For model 562: "M562W" and
// "M562WIFI-7" pass; "M562W-1", "M562W-" and "M562W-x" fail. Any other model fails. Leading zeros
// are allowed, so "-02" counts as 2.
bool valid_ota_old_identity(const std::string& id, int32_t model) {
    const char* prefix = model == 562 ? "M562W" : model == 563 ? "M563W" : model == 572 ? "M572W" : nullptr;
    if (!prefix || id.size() < 5 || id.compare(0, 5, prefix) != 0) return false;
    std::string_view rest(id);
    rest.remove_prefix(5);
    if (rest.substr(0, 3) == "IFI") rest.remove_prefix(3);
    if (rest.empty()) return true;
    if (rest[0] != '-' || rest.size() < 2) return false;
    uint64_t v = 0;
    for (char c : rest.substr(1)) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        // The check runs after each digit, so the value is rejected before it can grow past 32
        // bits.
        if (v > 0xFFFFFFFFull) return false;
    }
    return v >= 2;
}

// Needs exactly six colon-separated parts of two hex digits each, either case. The all-zero
// address and the all-FF address (any case) are refused. "AA:bb:01:02:03:04" passes;
// "AA:BB:01:02:03" (five parts) and "A:BB:01:02:03:04" (one digit) fail.
bool valid_mac(const std::string& mac) {
    std::vector<std::string> parts;
    size_t b = 0;
    while (true) {
        auto p = mac.find(':', b);
        parts.push_back(mac.substr(b, p == std::string::npos ? std::string::npos : p - b));
        if (p == std::string::npos) break;
        b = p + 1;
    }
    if (parts.size() != 6) return false;
    bool zero = true, ff = true;
    for (const auto& p : parts) {
        if (p.size() != 2 || !std::isxdigit(static_cast<unsigned char>(p[0])) || !std::isxdigit(static_cast<unsigned char>(p[1])))
            return false;
        zero = zero && p == "00";
        ff = ff && to_lower(p) == "ff";
    }
    return !zero && !ff;
}

// Answers from the cached event list, not from the database. The result is 562 unless some event
// in the inclusive date range, from a selected worker, has device model 563. An empty selection
// means every worker.
Status handle(CheckDeviceTypes c, DbContext& ctx) {
    int32_t result = 562;
    auto from = std::chrono::sys_days(c.from), to = std::chrono::sys_days(c.to);
    for (const auto& e : *ctx.lists->events) {
        if (!is_valid_time_text(e.dateTime)) continue;
        // Year, month and day are read from characters 0-3, 5-6 and 8-9, only after
        // is_valid_time_text has accepted the text.
        std::chrono::year_month_day d{std::chrono::year(std::stoi(e.dateTime.substr(0, 4))),
                                      std::chrono::month(static_cast<unsigned>(std::stoi(e.dateTime.substr(5, 2)))),
                                      std::chrono::day(static_cast<unsigned>(std::stoi(e.dateTime.substr(8, 2))))};
        auto sd = std::chrono::sys_days(d);
        if (sd < from || sd > to) continue;
        if (!c.selected_workers.empty()) {
            // The event's name is put in the current name order and trimmed, and each selected
            // name is trimmed too, so stray spaces do not miss a match.
            auto name = trim(reorder_full_name(e.temp_workerName, ctx.name_order));
            bool hit = false;
            for (const auto& w : c.selected_workers) hit = hit || trim(w) == name;
            if (!hit) continue;
        }
        if (e.temp_device_model == 563) {
            result = 563;
            break;
        }
    }
    return ctx.post([result](DbUiSink& s) { s.device_type(result); });
}

// The insert does nothing for a known MAC. The model is then overwritten only by a nonzero,
// different value, and the connection is only ever raised: a row with connection 2 stays at 2 for
// a command with 1 and goes to 3 for one with 3, with NULL counting as 0. `changed` adds up the
// rows touched by all three statements, so a repeat detection posts nothing.
Status handle(InsertMac c, DbContext& ctx) {
    int64_t changed = 0;
    auto run = [&](const char* sql, auto bind) -> Status {
        auto st = ctx.db.prepare(sql);
        if (!st) return st.error();
        bind(*st);
        if (auto e = st->run()) return e;
        changed += ctx.db.changes();
        return std::nullopt;
    };
    Status e = run("INSERT OR IGNORE INTO devices(mac, model_number, connection) VALUES (?1, ?2, ?3)",
                   [&](Stmt& s) { s.bind(1, c.mac).bind(2, c.model_number).bind(3, c.connection); });
    if (!e && c.model_number != 0)
        e = run("UPDATE devices SET model_number = ?2 WHERE mac = ?1 AND model_number != ?2",
                [&](Stmt& s) { s.bind(1, c.mac).bind(2, c.model_number); });
    if (!e && c.connection != 0)
        e = run("UPDATE devices SET connection = ?2 WHERE mac = ?1 AND COALESCE(connection, 0) < ?2",
                [&](Stmt& s) { s.bind(1, c.mac).bind(2, c.connection); });
    // A database error is logged and the command still reports success, with no refresh.
    if (e) {
        logger()->error("Błąd dodawania urządzenia do bazy: {}", *e);
        return std::nullopt;
    }
    if (changed == 0) {
        logger()->debug("InsertMac({}): bez zmian (mac/model/connection identyczne) — pomijam update_devices", c.mac);
        return std::nullopt;
    }
    logger()->info("Wykryto urządzenie: {}", c.mac);
    return refresh_devices(ctx);
}

namespace {
// Each error return after BEGIN IMMEDIATE leaves the transaction open; the handler's
// rollback_if_open undoes every step taken so far.
Status merge_identity(const MergeUsbOtaIdentity& c, Db& db) {
    if (!valid_ota_old_identity(c.old_identity, c.model_number)) return std::string("Nieprawidłowa stara tożsamość USB OTA");
    if (!valid_mac(c.new_mac)) return std::string("Nieprawidłowy MAC urządzenia po USB OTA");
    if (auto e = db.exec("BEGIN IMMEDIATE")) return e;
    auto old = find_device_by_mac(db, c.old_identity);
    if (!old) return old.error();
    if (!*old) return std::string("Brak starego urządzenia dla USB OTA");
    const auto& o = **old;
    // Both rows must have the command's model and connection 2 or 3.
    auto hid_ok = [&](const DeviceRowDb& r) { return r.model_number == c.model_number && (r.connection == 2 || r.connection == 3); };
    if (!hid_ok(o)) return std::string("Stare urządzenie USB OTA ma inny model lub transport HID");
    auto neu = find_device_by_mac(db, c.new_mac);
    if (!neu) return neu.error();
    auto alias = o.alias, auth = o.server_auth;
    int32_t connection = o.connection;
    // When the new MAC already has a row, the two rows are joined into the old one. Differing
    // non-blank credentials stop the merge. Alias and credentials take the old row's non-blank
    // value, else the new row's; the connection is the higher of the two. Events are moved to the
    // old id, and the duplicate row goes before the old row takes its MAC, so no two rows hold it
    // at once.
    if (*neu) {
        const auto& n = **neu;
        if (!hid_ok(n)) return std::string("MAC po USB OTA jest przypisany do innego modelu lub transportu HID");
        auto set = [](const std::optional<std::string>& v) { return v && !trim(*v).empty(); };
        if (set(o.server_auth) && set(n.server_auth) && *o.server_auth != *n.server_auth)
            return std::string("Konflikt danych uwierzytelniania urządzeń USB OTA");
        alias = set(o.alias) ? o.alias : n.alias;
        auth = set(o.server_auth) ? o.server_auth : n.server_auth;
        connection = std::max(o.connection, n.connection);
        auto mv = db.prepare("UPDATE events SET device_id = ?1 WHERE device_id = ?2");
        if (!mv) return mv.error();
        mv->bind(1, o.id).bind(2, n.id);
        if (auto e = mv->run()) return e;
        auto del = db.prepare("DELETE FROM devices WHERE id = ?1");
        if (!del) return del.error();
        del->bind(1, n.id);
        if (auto e = del->run()) return e;
        if (db.changes() != 1) return std::string("Nie udało się połączyć duplikatu urządzenia USB OTA");
    }
    auto up = db.prepare("UPDATE devices SET mac = ?1, alias = ?2, server_auth = ?3, connection = ?4 WHERE id = ?5");
    if (!up) return up.error();
    up->bind(1, c.new_mac).bind(2, alias).bind(3, auth).bind(4, connection).bind(5, o.id);
    if (auto e = up->run()) return e;
    // Exactly one row must be renamed; zero means the old row was gone.
    if (db.changes() != 1) return std::string("Nie udało się zmienić tożsamości urządzenia USB OTA");
    return db.exec("COMMIT");
}
}  // namespace

// On failure, the UI gets the old identity and a message. On success, the old-to-new mapping is
// remembered, and then three posts follow in order: the merge notice, the fresh device list, and
// the row update carrying the command's code and text.
Status handle(MergeUsbOtaIdentity c, DbContext& ctx) {
    if (auto e = merge_identity(c, ctx.db)) {
        ctx.db.rollback_if_open();
        logger()->error("USB OTA: nie połączono tożsamości {} → {}: {}", c.old_identity, c.new_mac, *e);
        std::string text = fmt::format("Firmware uruchomione, ale nie połączono historii urządzenia: {}", *e);
        return ctx.post([old = c.old_identity, text](DbUiSink& s) { s.identity_merge_failed(old, text); });
    }
    ctx.ota_identity_map[c.old_identity] = c.new_mac;
    logger()->info("USB OTA: połączono tożsamość {} → {}; historia zachowana", c.old_identity, c.new_mac);
    if (auto e = ctx.post([o = c.old_identity, n = c.new_mac](DbUiSink& s) { s.identity_merged(o, n); })) return e;
    if (auto e = refresh_devices(ctx)) return e;
    return ctx.post([m = c.new_mac, code = c.row_code, t = c.row_text](DbUiSink& s) { s.device_row_update(m, code, t); });
}

Status handle(DeleteDevice c, DbContext& ctx) {
    logger()->info("try remove device {}", c.mac);
    // The recorder's events stay: they are detached from the row before it goes.
    Status e = ctx.db.exec("BEGIN IMMEDIATE");
    if (!e) {
        auto det = ctx.db.prepare("UPDATE events SET device_id = NULL WHERE device_id IN (SELECT id FROM devices WHERE mac = ?1)");
        auto del = ctx.db.prepare("Delete from devices where mac = ?1");
        if (!det) e = det.error();
        else if (!del) e = del.error();
        else {
            det->bind(1, c.mac);
            del->bind(1, c.mac);
            e = det->run();
            if (!e) e = del->run();
        }
        if (!e) e = ctx.db.exec("COMMIT");
    }
    // A failure is logged, not returned, and the list is refreshed anyway.
    if (e) {
        ctx.db.rollback_if_open();
        logger()->error("Błąd usuwania urządzenia z bazy: {}", *e);
    }
    return refresh_devices(ctx);
}

Status handle(DeleteDeviceIfUnused c, DbContext& ctx) {
    // A recorder with any event is left alone, so the logged count is 0 or the number of rows
    // removed.
    auto st = ctx.db.prepare("DELETE FROM devices WHERE mac = ?1 AND NOT EXISTS (SELECT 1 FROM events WHERE device_id = devices.id)");
    if (!st) return st.error();
    st->bind(1, c.mac);
    if (auto e = st->run()) return e;
    logger()->info("Disconnect cleanup {}: removed {} unused device rows; history preserved", c.mac, ctx.db.changes());
    return refresh_devices(ctx);
}

Status handle(UpdateAlias c, DbContext& ctx) {
    auto st = ctx.db.prepare("Update devices SET alias = ?1 WHERE mac = ?2 ");
    // A failed prepare becomes the error, so that path also logs and still refreshes.
    Status e = st ? std::nullopt : Status(st.error());
    if (!e) {
        st->bind(1, c.alias).bind(2, c.mac);
        e = st->run();
    }
    if (e) logger()->error("Błąd aktualizacji aliasu urządzenia: {}", *e);
    return refresh_devices(ctx);
}

}  // namespace vurnal::db
