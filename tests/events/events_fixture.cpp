/*
 * Wires the events page's QML tests to the real events and report handlers without a database. The
 * constructor gives both handler sets the sending end of one command channel and keeps the
 * receiving end. commands() then turns whatever the page sent into maps that a test can compare.
 * set_workers, select_workers and set_events load workers and event rows into the globals as if
 * the database had answered. answer_worker_tags and answer_worker_tags_to answer a card request
 * through GlobalsDbSink. set_today fixes the process clock, and saved_worker_ids reads back the
 * worker selection stored in the settings.
 */
#include "events_fixture.h"

#include "common/clock.h"
#include "db/records.h"
#include "db/sink.h"
#include "events_state.h"
#include "handlers/db_sink.h"
#include "handlers/events_handlers.h"
#include "handlers/filter_state.h"
#include "handlers/report_handlers.h"
#include "settings/settings.h"
#include "shared_globals.h"

#include <chrono>

namespace {

// A key that is missing from the map gives an invalid QVariant and so an empty string.
std::string s(const QVariant& v) { return v.toString().toStdString(); }

// Every command keeps at least its name; only the five kinds checked below add fields. A worker id
// or tag request that is absent becomes -1. Numbers are stored as double so QML compares them as
// plain numbers.
QVariantMap describe(const vurnal::db::DbCommand& cmd) {
    namespace db = vurnal::db;
    QVariantMap m{{"name", QString::fromLatin1(db::command_name(cmd))}};
    const auto q = [](const std::string& t) { return QString::fromStdString(t); };
    if (const auto* a = std::get_if<db::AddEvent>(&cmd)) {
        m.insert({{"marker", q(a->event_marker.value_or(""))}, {"worker", q(a->worker)}, {"token", q(a->token)},
                  {"event_type", q(a->event_type)}, {"time", q(a->occurred_at)},
                  {"worker_id", static_cast<double>(a->worker_id.value_or(-1))}});
    } else if (const auto* e = std::get_if<db::EditEvent>(&cmd)) {
        m.insert({{"id", static_cast<double>(e->id)}, {"worker", q(e->worker)}, {"token", q(e->token)},
                  {"event_type", q(e->event_type)}, {"time", q(e->occurred_at)}, {"marker", q(e->event_marker)},
                  {"worker_id", static_cast<double>(e->worker_id.value_or(-1))}});
    } else if (const auto* d = std::get_if<db::DeleteEvent>(&cmd)) {
        m.insert("id", static_cast<double>(d->id));
    } else if (const auto* t = std::get_if<db::GetTagsForWorker>(&cmd)) {
        m.insert({{"worker", q(t->worker)}, {"worker_id", static_cast<double>(t->worker_id.value_or(-1))},
                  {"request", static_cast<double>(t->request)}});
    } else if (const auto* c = std::get_if<db::CheckDeviceTypes>(&cmd)) {
        QStringList names;
        for (const auto& n : c->selected_workers) names.append(q(n));
        m.insert("workers", names);
    }
    return m;
}

}  // namespace

EventsFixture::EventsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent)
    : QuickFixture(globals, QStringLiteral(EVENTS_SHOT_DIR), parent) {
    // Both handler sets get copies of tx, so a command from either one reaches the same commands_
    // queue in the order it was sent.
    auto [tx, rx] = vurnal::make_channel<vurnal::db::DbCommand>();
    commands_ = std::move(rx);
    vurnal::handlers::connect_events_handlers(*globals_, tx);
    vurnal::handlers::connect_report_handlers(*globals_, tx);
}

// Ids are the 1-based positions of the names: {"Anna", "Jan"} gives ids 1 and 2. The selection is
// then cleared, so no worker is chosen.
void EventsFixture::set_workers(const QStringList& names) {
    QList<int> ids;
    for (int i = 0; i < names.size(); ++i) ids.append(i + 1);
    vurnal::handlers::apply_worker_list(*globals_, names, ids);
    select_workers({});
}

void EventsFixture::select_workers(const QList<int>& positions) { quick_test::choose_workers(*globals_, positions); }

// Only time and id have no default. A missing tag, marker, type, source, model or connection
// becomes "0A0B0C0D0E", Start, RFID, USB, 563 or 2. worker_id is set only when the key is present.
void EventsFixture::set_events(const QVariantList& events) {
    std::vector<vurnal::db::Event> list;
    for (const auto& v : events) {
        const QVariantMap m = v.toMap();
        vurnal::db::Event e;
        e.id = m.value("id").toLongLong();
        e.temp_workerName = s(m.value("worker"));
        if (m.contains("worker_id")) e.workerID = m.value("worker_id").toLongLong();
        e.temp_tag = s(m.value("tag", QStringLiteral("0A0B0C0D0E")));
        e.dateTime = s(m.value("time"));
        e.eventMarker = s(m.value("marker", QStringLiteral("Start")));
        e.eventType = s(m.value("type", QStringLiteral("RFID")));
        e.eventSource = s(m.value("source", QStringLiteral("USB")));
        e.temp_device_model = m.value("model", 563).toInt();
        e.temp_device_connection = m.value("connection", 2).toInt();
        e.temp_device_alias = s(m.value("alias"));
        list.push_back(std::move(e));
    }
    vurnal::handlers::refresh_event_rows(*globals_, list);
}

// try_recv stops once no command is waiting, so each call returns only the commands sent since the
// previous call, oldest first.
QVariantList EventsFixture::commands() {
    QVariantList out;
    while (auto cmd = commands_.try_recv()) out.append(describe(*cmd));
    return out;
}

void EventsFixture::answer_worker_tags(const QStringList& tokens) {
    // The answer goes to the request number the events state holds for the form's current tag
    // lookup.
    answer_worker_tags_to(globals_->events_state()->form_tags_request(), tokens);
}

// With an explicit request number a test can answer a request other than the current one.
void EventsFixture::answer_worker_tags_to(int request, const QStringList& tokens) {
    std::vector<std::string> list;
    for (const auto& t : tokens) list.push_back(t.toStdString());
    vurnal::handlers::GlobalsDbSink(globals_).show_worker_tags(static_cast<uint64_t>(request), std::move(list));
}

void EventsFixture::set_today(int year, int month, int day) {
    using namespace std::chrono;
    // year / month / day forms a calendar day, and the clock is fixed at 12:00 of it for all code
    // that reads the process clock.
    const sys_days d = std::chrono::year(year) / month / day;
    vurnal::set_process_clock(std::make_shared<vurnal::TestClock>(d + hours(12)));
}

QList<int> EventsFixture::saved_worker_ids() const {
    QList<int> ids;
    // The stored ids are 64-bit and are narrowed to int for QML.
    for (auto id : vurnal::app::load_settings().report_selected_worker_ids) ids.append(static_cast<int>(id));
    return ids;
}
