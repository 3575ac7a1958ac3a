// The workers page against the real database worker, driven as a user would:
// clicks on the page's buttons, typing into the dialogs' fields, Return and
// Delete. Every step is checked in the database file and in the page's rows.
#include "db/schema.h"
#include "app_paths.h"
#include "db/worker.h"
#include "handlers/db_sink.h"
#include "handlers/workers_handlers.h"
#include "platform/documents.h"
#include "tags_workers_state.h"
#include "db_test_support.h"
#include "page_window_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <filesystem>
#include <memory>

// The QML modules are linked statically. Without these imports, the page's "import Vurnal.Workers"
// and the modules it uses would not resolve.
Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)

namespace vurnal::handlers {
namespace {

using globals::WorkersState;
using testing::item;
using testing::wait_until;
using testing::Rows;

// A failed read yields empty Rows. A wait that compares against expected rows then keeps polling
// instead of stopping on an error.
Rows query(const std::filesystem::path& file, const char* sql) {
    return testing::read_db(file, sql).value_or(Rows{});
}

class WorkersEndToEnd : public ::testing::Test {
protected:
    // The application and a temporary HOME are set up once for the suite. Each test then takes its
    // own documents folder inside that HOME.
    static void SetUpTestSuite() {
        testing::ensure_app();
        testing::use_temp_home();
    }

    WorkersEndToEnd() {
        // Each test its own HOME and database: the tests may run side by side.
        documents = testing::test_documents();
        // The sink gets the device model before the worker starts, so results the worker posts can
        // find it.
        sink->set_device_model(w.model);
        // The clock is a fixed TestClock, so any time the worker takes from it is the same on
        // every run.
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock});
        // The workers state's signals are wired to the worker's sender. Q_EMIT add_worker,
        // sort_workers and the dialogs' actions then reach the database worker.
        connect_worker_handlers(state(), worker.sender);
    }

    // The window is closed before the worker is told to shut down, so the page is gone before the
    // database stops.
    ~WorkersEndToEnd() override { testing::close_page_and_worker(window, worker); }

    // The page is shown here and not in the constructor, because a fatal ASSERT inside
    // show_page_window can only abort the test from SetUp or a test body.
    void SetUp() override { 
        testing::show_page_window(engine, testing::page_qml("Vurnal.Workers", "WorkersPage"),
                                  "qrc:/workers_e2e/Main.qml", window, page);
    }

    WorkersState& state() { return *w.globals.workers_state(); }

    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void type(const QString& text) { testing::type_text(window.get(), text); }

    // Clicking focuses the field, and Ctrl+A selects its current text so typing replaces it. Edit
    // dialogs open prefilled, so without this the new text would be appended.
    void type_into(QObject* dialog, const char* row, const QString& text) {
        QQuickItem* field = item(dialog, {row, "field"});
        click(field);
        ASSERT_TRUE(field->property("has_focus").toBool()) << row;
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        type(text);
        EXPECT_EQ(field->property("text").toString(), text) << row;
    }

    // Unlike testing::open_dialog, this version does not pause after the dialog opens before
    // returning it.
    QObject* open_dialog(const char* button, const char* dialog) {
        click(item(page, {button}));
        QObject* d = page->property(dialog).value<QObject*>();
        EXPECT_TRUE(d && wait_until([&] { return d->property("opened").toBool(); })) << dialog;
        return d;
    }

    bool closed(const char* dialog) { return testing::dialog_closed(page, dialog); }

    // The query has no ORDER BY, so tests compare a single row or sort before comparing.
    Rows workers() const {
        return query(db::db_path(documents), "SELECT first_name, last_name, position, department FROM workers");
    }

    QStringList shown(const char* field) {
        // This finds the column index of field among the row fields, then reads that column from
        // each row in the page's current display order.
        const auto at = WorkersState::worker_row_fields().indexOf(field);
        QStringList out;
        for (const auto& r : state().worker_rows()->rows()) out << r.value(at).toString();
        return out;
    }

    testing::Window w;
    std::filesystem::path documents;
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(std::chrono::system_clock::time_point(std::chrono::seconds(1'781'000'000)));
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker worker;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;
};

// Each step waits on both the database file and the page rows, because the database worker answers
// asynchronously.
TEST_F(WorkersEndToEnd, AddEditDeleteThroughTheDialogsReachTheDatabase) {
    // Add: both names with Polish letters, confirmed with Return.
    QObject* add = open_dialog("add_button", "add_worker_dialog");
    ASSERT_TRUE(add);
    type_into(add, "first_name_row", QStringLiteral("Łucja"));
    type_into(add, "last_name_row", QStringLiteral("Źdźbło-Żak"));
    type_into(add, "position_row", QStringLiteral("Spawaczka"));
    type_into(add, "department_row", QStringLiteral("Łódź"));
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("add_worker_dialog"));
    const Rows added{{"Łucja", "Źdźbło-Żak", "Spawaczka", "Łódź"}};
    // On failure, the message prints how many rows the database held.
    ASSERT_TRUE(wait_until([&] { return workers() == added; })) << workers().size();
    ASSERT_TRUE(wait_until([&] { return shown("display_name") == QStringList{"Łucja Źdźbło-Żak"}; }));
    EXPECT_EQ(page->property("row_count").toInt(), 1);

    // Edit the selected row: a new position, confirmed with the save button.
    state().set_selected_worker_row(0);
    QObject* edit = open_dialog("edit_button", "edit_worker_dialog");
    ASSERT_TRUE(edit);
    EXPECT_EQ(item(edit, {"first_name_row", "field"})->property("text").toString(), QStringLiteral("Łucja"));
    type_into(edit, "position_row", QStringLiteral("Kierowniczka zmiany"));
    click(item(edit, {"confirm_button"}));
    ASSERT_TRUE(closed("edit_worker_dialog"));
    const Rows edited{{"Łucja", "Źdźbło-Żak", "Kierowniczka zmiany", "Łódź"}};
    ASSERT_TRUE(wait_until([&] { return workers() == edited; }));
    ASSERT_TRUE(wait_until([&] { return shown("position") == QStringList{"Kierowniczka zmiany"}; }));

    // Delete with the Delete key.
    state().set_selected_worker_row(0);
    QObject* del = open_dialog("delete_button", "delete_worker_dialog");
    ASSERT_TRUE(del);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    ASSERT_TRUE(closed("delete_worker_dialog"));
    ASSERT_TRUE(wait_until([&] { return workers().empty(); }));
    ASSERT_TRUE(wait_until([&] { return state().worker_rows()->count() == 0; }));
    EXPECT_EQ(page->property("row_count").toInt(), 0);
}

// The user selects a worker, the table is re-sorted and refreshed, then Delete:
// the dialog and the database act on the worker the user selected.
TEST_F(WorkersEndToEnd, DeleteAfterASortActsOnTheSelectedWorker) {
    Q_EMIT state().add_worker("Adam", "Nowak", "", "");
    Q_EMIT state().add_worker("Zofia", "Lis", "", "");
    ASSERT_TRUE(wait_until([&] { return state().worker_rows()->count() == 2; }));
    // Sorting column 0 ascending puts Adam at row 0 before he is selected. Sorting descending then
    // moves him to row 1, and the selection follows him.
    Q_EMIT state().sort_workers(0, true);
    state().set_selected_worker_row(0);  // Adam

    Q_EMIT state().sort_workers(0, false);
    EXPECT_EQ(shown("display_name"), QStringList({"Zofia Lis", "Adam Nowak"}));
    EXPECT_EQ(state().selected_worker_row(), 1);
    Q_EMIT state().add_worker("Ewa", "Kot", "", "");  // the refresh re-orders the rows again
    ASSERT_TRUE(wait_until([&] { return state().worker_rows()->count() == 3; }));
    ASSERT_GE(state().selected_worker_row(), 0);
    EXPECT_EQ(shown("display_name").at(state().selected_worker_row()), "Adam Nowak");

    QObject* del = open_dialog("delete_button", "delete_worker_dialog");
    ASSERT_TRUE(del);
    EXPECT_EQ(item(del, {"first_name_row", "field"})->property("text").toString(), "Adam");
    QTest::keyClick(window.get(), Qt::Key_Delete);
    ASSERT_TRUE(closed("delete_worker_dialog"));
    ASSERT_TRUE(wait_until([&] { return workers().size() == 2; }));
    Rows left = workers();
    // The database returns rows in no fixed order, so they are sorted before comparing. Sorting
    // orders Ewa before Zofia.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Rows{{"Ewa", "Kot", "", ""}, {"Zofia", "Lis", "", ""}}));
}

}  // namespace
}  // namespace vurnal::handlers
