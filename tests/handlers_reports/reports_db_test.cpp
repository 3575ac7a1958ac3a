// The events and reports handlers against the real database worker and report
// engine, connected as start-up connects them: the work limit of the settings
// form in the reports table, a picked date leading to the table in the scheme
// found in the data, and the saved worker selection across a start.
#include "reports_test_support.h"

#include "db/report_adapter.h"
#include "db/schema.h"
#include "db/worker.h"
#include "platform/documents.h"

#include <algorithm>

namespace vurnal::handlers::testing {
namespace {

using namespace std::chrono;

constexpr const char* kLimitNote = "Błąd: przekroczono maksymalny czas pracy bez przerwy";

// One start of the program's database side: the worker, its sink on the
// globals and the events and reports handlers, in a temporary HOME.
class Started {
public:
    explicit Started(const fs::path& documents)
        : worker(db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock},
                                     db::make_report_engine([](const fs::path&) {}))) {
        sink->set_device_model(w.model);
        connect_events_handlers(w.globals, worker.sender);
        connect_report_handlers(w.globals, worker.sender);
    }
    ~Started() {
        (void)worker.sender.send(db::Shutdown{});
        if (worker.thread.joinable()) worker.thread.join();
    }

    void send(db::DbCommand c) { ASSERT_FALSE(worker.sender.send(std::move(c))); }
    // Every command sent so far has been served and its results applied.
    void settle() {
        const int before = sink->count_replies;
        ASSERT_FALSE(worker.sender.send(db::RefreshListCounts{}));
        ASSERT_TRUE(wait_until([&] { return sink->count_replies > before; }));
    }

    globals::EventsState& ev() { return *w.globals.events_state(); }
    globals::ReportsState& rep() { return *w.globals.reports_state(); }
    globals::SettingsState& settings() { return *w.globals.settings_state(); }

    // The worker selection popup's choice: the flags edited in place, then handed over.
    void choose(const QStringList& chosen) {
        QList<int> flags;
        for (const auto& name : ev().worker_names()->rows()) flags.append(chosen.contains(name) ? 1 : 0);
        ev().selected_workers()->replace(flags);
        Q_EMIT rep().apply_worker_selection(QVariant::fromValue<QObject*>(ev().selected_workers()));
    }
    // The notes column of the reports table.
    QStringList notes() {
        const auto at = globals::ReportsState::report_row_fields().indexOf("notes");
        QStringList out;
        for (const auto& r : rep().report_rows()->rows()) out << r.value(at).toString();
        return out;
    }

    Window w;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(utc(2025, 4, 10, 9, 0));
    std::shared_ptr<CountingSink> sink = std::make_shared<CountingSink>(&w.globals);
    db::DbWorker worker;
};

class ReportsDb : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_app_folder();
        documents = fs::path(*platform::documents_dir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(documents);
        fs::create_directories(db::db_path(documents).parent_path());
    }
    fs::path documents;
};

db::FetchedEntry read(const char* at, const char* marker, const char* card) { return {at, marker, "RFID", card}; }

// The default "8" is no hour count: a normal day is not flagged; "8h" is.
TEST_F(ReportsDb, OnlyAnHourCountWithItsUnitFlagsALongerPeriod) {
    Started app(documents);
    app.send(db::AddWorker{"Jan", "Kowalski", "", ""});
    app.send(db::AddTag{std::string("Jan Kowalski"), "00AA000001", std::nullopt});
    // Start 7:00, Stop 16:30: one period of 9 h 30 min.
    app.send(db::InsertMac{563, 2, "dev563"});
    app.send(db::RegisterEvents{563,
                                {read("2025-03-03T07:00:00Z", "Start", "00AA000001"),
                                 read("2025-03-03T16:30:00Z", "Stop", "00AA000001")},
                                "dev563"});
    app.settle();
    app.ev().set_start_date({1, 3, 2025});
    app.ev().set_end_date({31, 3, 2025});
    app.ev().set_device_type_code(563);

    for (const auto& [work_time, flagged] : {std::pair{"8", false}, std::pair{"8h", true}, std::pair{"10h", false}}) {
        app.settings().set_work_time(QString::fromLatin1(work_time));
        app.rep().report_rows()->replace({});
        app.choose({QStringLiteral("Jan Kowalski")});
        ASSERT_TRUE(wait_until([&] { return app.rep().report_rows()->count() > 0; })) << work_time;
        app.settle();
        EXPECT_EQ(app.notes().contains(QString::fromUtf8(kLimitNote)), flagged) << work_time;
    }
}

TEST_F(ReportsDb, APickedDateFindsTheSchemeOfTheDataAndShowsItsTable) {
    Started app(documents);
    app.send(db::AddWorker{"Anna", "Nowak", "", ""});
    app.send(db::AddTag{std::string("Anna Nowak"), "00BB000002", std::nullopt});
    app.send(db::InsertMac{563, 2, "dev563"});
    app.send(db::RegisterEvents{563,
                                {read("2025-04-07T08:00:00Z", "Start", "00BB000002"),
                                 read("2025-04-07T15:00:00Z", "Stop", "00BB000002")},
                                "dev563"});
    app.settle();
    app.ev().set_device_type_code(562);
    app.ev().set_start_date({1, 3, 2025});
    app.ev().set_end_date({31, 3, 2025});
    app.choose({QStringLiteral("Anna Nowak")});
    app.settle();
    EXPECT_EQ(app.ev().device_type_code(), 562);  // nothing of March comes from a typed recorder

    // The end picked as "31 April" is stored as the 30th; April's events are typed.
    app.ev().set_end_date({31, 4, 2025});
    Q_EMIT app.rep().adjust_report_range();
    EXPECT_EQ(app.ev().end_date(), (globals::CalendarDate{30, 4, 2025}));
    ASSERT_TRUE(wait_until([&] { return app.ev().device_type_code() == 563; }));
    ASSERT_TRUE(wait_until([&] { return app.rep().report_rows()->count() > 0; }));
    app.settle();
    EXPECT_EQ(app.rep().device_type_index(), 1);
    EXPECT_EQ(app::load_settings().report_end_day, 30);
}

TEST_F(ReportsDb, TheSavedWorkerSelectionSurvivesTheStart) {
    std::vector<int64_t> saved;
    {
        Started first(documents);
        for (const char* last : {"Adamska", "Borowy", "Cichy"}) first.send(db::AddWorker{"Ewa", last, "", ""});
        first.settle();
        const auto rows = read_db(db::db_path(documents), "SELECT id FROM workers WHERE last_name != 'Borowy' ORDER BY id");
        ASSERT_TRUE(rows);
        for (const auto& r : *rows) saved.push_back(std::stoll(r.at(0)));
    }
    ASSERT_EQ(saved.size(), 2u);
    ASSERT_FALSE(app::update_settings([&](app::Settings& s) { s.report_selected_worker_ids = saved; }));

    // The next start, with names shown last name first: the worker's first
    // lists come in its initial order, then the order start-up sends, then the
    // refresh of the events page.
    Started app(documents);
    app.settings().set_name_order(1);
    app.send(db::SetNameOrder{1});
    Q_EMIT app.ev().generate_event_table();
    ASSERT_TRUE(wait_until([&] { return app.ev().worker_names()->count() == 3; }));
    app.settle();
    const auto shown = [&] {
        QStringList out;
        const auto& flags = app.ev().selected_workers()->rows();
        for (qsizetype i = 0; i < flags.size(); ++i)
            if (flags[i] == 1) out << app.ev().worker_names()->get(static_cast<int>(i));
        return out;
    };
    EXPECT_EQ(shown(), (QStringList{"Adamska Ewa", "Cichy Ewa"}));
    EXPECT_EQ(app.ev().selected_worker_count(), 2);
    EXPECT_EQ(app.ev().selection_text(), "wielu");
    EXPECT_EQ(app.rep().report_worker_name(), "Adamska Ewa");
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, saved);

    // A new worker leaves the shown and the saved selection as they are.
    app.send(db::AddWorker{"Ewa", "Dudek", "", ""});
    app.settle();
    ASSERT_TRUE(wait_until([&] { return app.ev().worker_names()->count() == 4; }));
    EXPECT_EQ(shown(), (QStringList{"Adamska Ewa", "Cichy Ewa"}));
    EXPECT_EQ(app.ev().selected_worker_count(), 2);
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, saved);

    // The user's own choice of nobody is saved.
    app.choose({});
    EXPECT_TRUE(app::load_settings().report_selected_worker_ids.empty());
}

}  // namespace
}  // namespace vurnal::handlers::testing
