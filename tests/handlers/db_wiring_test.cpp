// The workers page against the real database worker: commands raised by the
// page's callbacks end in the database and come back into the page's rows.
#include "db/schema.h"
#include "app_paths.h"
#include "db/worker.h"
#include "handlers/db_sink.h"
#include "handlers/workers_handlers.h"
#include "platform/documents.h"
#include "settings/settings.h"
#include "settings_state.h"
#include "startup_values.h"
#include "tags_workers_state.h"
#include "db_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

namespace vurnal::handlers {
namespace {

using namespace std::chrono_literals;
using globals::WorkersState;
using testing::wait_until;

// Returns a sorted copy, for comparisons where the order of the rows does not count.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// A failed read is reported as a test failure and yields no rows, so the comparison that follows
// fails as well.
std::vector<std::vector<std::string>> query(const std::filesystem::path& file, const char* sql) {
    std::string error;
    auto rows = testing::read_db(file, sql, &error);
    if (!rows) ADD_FAILURE() << error;
    return rows.value_or(testing::Rows{});
}

class DbWiring : public ::testing::Test {
protected:
    // Each test gets its own documents folder, named after the test, under the shared temporary
    // home. The database's folder and the app folder are created, and the sink gets the device
    // model, before the worker starts. The page's callbacks are then connected to that worker.
    DbWiring() {
        testing::use_temp_home();
        documents = std::filesystem::path(*platform::documents_dir()) /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(db::db_path(documents).parent_path());
        std::filesystem::create_directories(*app::app_folder());
        sink->set_device_model(w.model);
        // The worker takes its time from the fake clock, which only changes when a test advances
        // it.
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock});
        connect_worker_handlers(state(), worker.sender);
    }

    // The handlers keep senders of their own, so the worker is told to stop.
    ~DbWiring() override { (void)worker.sender.send(db::Shutdown{}); }

    WorkersState& state() { return *w.globals.workers_state(); }

    // Column `field` of every visible row.
    QStringList shown(const char* field) {
        // The column is found by its name; an unknown name gives -1, and QList::value(-1) returns
        // an empty value for each row.
        const auto at = WorkersState::worker_row_fields().indexOf(field);
        QStringList out;
        for (const auto& r : state().worker_rows()->rows()) out << r.value(at).toString();
        return out;
    }

    int id_of(const QString& display_name) {
        const auto fields = WorkersState::worker_row_fields();
        // Searches every row, not only the filtered ones, so the id is found even when the filter
        // hides the row.
        for (const auto& r : state().all_worker_rows()->rows())
            if (r.value(fields.indexOf("display_name")).toString() == display_name)
                return r.value(fields.indexOf("id")).toInt();
        ADD_FAILURE() << "no row " << display_name.toStdString();
        return -1;
    }

    // Every command sent so far has been served and its results applied.
    void settle() {
        // Relies on the worker serving commands in order: once this refresh has been answered,
        // every command sent before it has been served. A false result of send means the command
        // was queued.
        const int before = sink->count_replies;
        ASSERT_FALSE(worker.sender.send(db::RefreshListCounts{}));
        ASSERT_TRUE(wait_until([&] { return sink->count_replies > before; }));
    }

    std::filesystem::path db_file() const { return db::db_path(documents); }

    testing::Window w;
    std::filesystem::path documents;
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(std::chrono::system_clock::time_point(std::chrono::seconds(1'781'000'000)));
    std::shared_ptr<testing::CountingSink> sink = std::make_shared<testing::CountingSink>(&w.globals);
    db::DbWorker worker;
};

TEST_F(DbWiring, AddEditDeleteReachTheDatabaseAndComeBack) {
    Q_EMIT state().add_worker("Łukasz", "Żółć", "Kierownik", "Łódź");
    Q_EMIT state().add_worker("Adam", "Nowak", "Magazynier", "Kraków");
    // Waits for both rows before settle, so that the sequence and the name below reflect both
    // adds.
    ASSERT_TRUE(wait_until([&] { return state().worker_rows()->count() == 2; }));
    settle();
    EXPECT_EQ(state().added_worker_seq(), 2);
    EXPECT_EQ(state().added_worker_name(), "Adam Nowak");
    EXPECT_EQ(query(db_file(), "SELECT first_name, last_name, position, department FROM workers ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"Łukasz", "Żółć", "Kierownik", "Łódź"},
                                                     {"Adam", "Nowak", "Magazynier", "Kraków"}}));

    // The edit names the worker by id; the old texts come from its row.
    Q_EMIT state().edit_worker(id_of("Łukasz Żółć"), "Łukasz", "Żółć", "Dyrektor", "Łódź");
    // The edit changes only the position in the database, and after the refresh the visible rows
    // show the new position next to the other worker's.
    settle();
    EXPECT_EQ(query(db_file(), "SELECT position FROM workers WHERE first_name = 'Łukasz'"),
              (std::vector<std::vector<std::string>>{{"Dyrektor"}}));
    EXPECT_TRUE(shown("position").contains("Dyrektor"));
    EXPECT_TRUE(shown("position").contains("Magazynier"));

    // After a sort the row positions no longer match the database's order;
    // the delete still removes the worker with the id, not the row at a position.
    Q_EMIT state().sort_workers(0, false);
    // Selects the first row of the sorted list, which is not Adam's row; the delete must still
    // remove Adam, and it clears the selection to -1.
    state().set_selected_worker_row(0);
    Q_EMIT state().delete_worker(id_of("Adam Nowak"), "Adam Nowak");
    settle();
    EXPECT_EQ(query(db_file(), "SELECT first_name FROM workers"), (std::vector<std::vector<std::string>>{{"Łukasz"}}));
    EXPECT_EQ(shown("display_name"), QStringList{"Łukasz Żółć"});
    EXPECT_EQ(state().selected_worker_row(), -1);
    // The settings page's worker count follows the delete as well.
    EXPECT_EQ(w.globals.settings_state()->db_worker_count(), 1);
}

TEST_F(DbWiring, UnknownIdSendsNothing) {
    Q_EMIT state().add_worker("Jan", "Kowalski", "", "");
    settle();
    // Neither id 9999 command may reach the database, so the table still holds only Jan.
    Q_EMIT state().delete_worker(9999, "Jan Kowalski");
    Q_EMIT state().edit_worker(9999, "X", "Y", "", "");
    settle();
    EXPECT_EQ(query(db_file(), "SELECT first_name, last_name FROM workers"),
              (std::vector<std::vector<std::string>>{{"Jan", "Kowalski"}}));
}

TEST_F(DbWiring, FilterAndSortWithPolishLetters) {
    Q_EMIT state().add_worker("Jan", "Kowalski", "Spawacz", "Gdańsk");
    Q_EMIT state().add_worker("adam", "", "Kierowca", "Łódź");
    Q_EMIT state().add_worker("Zofia", "", "Księgowa", "Biuro");
    // Gives Jan a card token straight through the worker, so the filter can be tested on tokens.
    ASSERT_FALSE(worker.sender.send(db::AddTag{std::string("Jan Kowalski"), "00AB12CD34", std::nullopt}));
    settle();
    ASSERT_EQ(state().all_worker_rows()->count(), 3);

    // The filter ignores case, Polish letters included, and looks at more than names: "ŁÓDŹ"
    // matches adam's department, "ę" matches Zofia's position "Księgowa", and "ab12" matches Jan's
    // token "00AB12CD34".
    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {
        {"", {"Jan Kowalski", "adam", "Zofia"}},
        {"KOW", {"Jan Kowalski"}},
        {"ŁÓDŹ", {"adam"}},
        {"ę", {"Zofia"}},
        {"ab12", {"Jan Kowalski"}},  // a card token
        {"xyz", {}},
    };
    for (const auto& c : cases) {
        Q_EMIT state().filter_workers(QString::fromUtf8(c.filter));
        EXPECT_EQ(sorted(shown("display_name")), sorted(c.names)) << c.filter;
    }

    // The page stores the filter; a sort and the next refresh keep applying it.
    state().set_worker_filter("a");
    Q_EMIT state().sort_workers(0, true);
    // With the filter "a" all three workers match, and ascending order ignores case, so "adam"
    // comes before "Jan Kowalski".
    EXPECT_EQ(shown("display_name"), (QStringList{"adam", "Jan Kowalski", "Zofia"}));
    // Łucja matches "a" and Piotr, in Olsztyn, does not, so there are five stored rows of which
    // four are shown.
    Q_EMIT state().add_worker("Łucja", "", "", "Warszawa");
    Q_EMIT state().add_worker("Piotr", "", "", "Olsztyn");
    settle();
    ASSERT_EQ(state().all_worker_rows()->count(), 5);
    EXPECT_EQ(sorted(shown("display_name")), sorted({"Jan Kowalski", "adam", "Zofia", "Łucja"}));
    Q_EMIT state().sort_workers(0, false);
    // Descending order puts "Łucja" between "Zofia" and "Jan Kowalski".
    EXPECT_EQ(shown("display_name"), (QStringList{"Zofia", "Łucja", "Jan Kowalski", "adam"}));
}

TEST_F(DbWiring, ColumnWidthsFollowTheWindow) {
    const struct {
        double width, name, second;
    } cases[] = {{1000, 300, 180}, {1460, 360, 240}, {1500, 300 + 220.0 / 3, 180 + 220.0 / 3}, {2000, 450, 300}};
    for (const auto& c : cases) {
        Q_EMIT state().workers_width_changed(c.width);
        EXPECT_DOUBLE_EQ(state().name_column_width(), c.name) << c.width;
        EXPECT_DOUBLE_EQ(state().second_column_width(), c.second) << c.width;
        EXPECT_DOUBLE_EQ(state().third_column_width(), c.second) << c.width;
    }
}

TEST_F(DbWiring, DailyBackupDateStoredOnlyAfterTheCopyIsWritten) {
    app::Settings s = app::load_settings();
    s.last_auto_backup_date = "2000-01-01";
    // Sets an old date to tell apart a date that was stored from one left alone; a false result
    // means the settings were saved.
    ASSERT_FALSE(app::save_settings(s));
    const auto backups = db::backups_dir(documents);

    // A file where the backups folder should be: the copy fails, the date stays.
    std::filesystem::create_directories(backups.parent_path());
    // A regular file stands where the backups folder should be, so the daily copy cannot be
    // written.
    std::ofstream(backups) << "x";
    ASSERT_FALSE(worker.sender.send(db::CreateBackup{app::kBackupReasonDaily}));
    // The sink is told the daily date, yet the stored date stays old because the copy failed.
    sink->expect_daily_backup("2026-06-09");
    settle();
    EXPECT_EQ(app::load_settings().last_auto_backup_date, "2000-01-01");

    // Another reason's success does not store the daily date either.
    std::filesystem::remove(backups);
    ASSERT_FALSE(worker.sender.send(db::CreateBackup{app::kBackupReasonEveryStart}));
    // This copy succeeds, but its reason is not the daily one, so the daily date is not stored.
    sink->expect_daily_backup("2026-06-09");
    settle();
    EXPECT_EQ(app::load_settings().last_auto_backup_date, "2000-01-01");

    // After the clock moves on, a successful daily copy stores the date and leaves a file in the
    // backups folder.
    clock->advance(2s);
    ASSERT_FALSE(worker.sender.send(db::CreateBackup{app::kBackupReasonDaily}));
    settle();
    EXPECT_EQ(app::load_settings().last_auto_backup_date, "2026-06-09");
    EXPECT_FALSE(std::filesystem::is_empty(backups));
}

}  // namespace
}  // namespace vurnal::handlers
