// The main window's page change and network discovery: the exact commands
// they send, through real channels.
#include "../handlers/test_support.h"
#include "handlers/window_handlers.h"
#include "reports_state.h"

#include <gtest/gtest.h>

namespace vurnal::handlers {
namespace {

using namespace std::chrono_literals;
using testing::make_row;

// Fixture connecting WindowHandlers to the window through real database and Wi-Fi channels,
// keeping the receiving ends to read exactly what was sent.
class WindowHandlersTest : public ::testing::Test {
protected:
    WindowHandlersTest() {
        auto [dtx, drx] = make_channel<db::DbCommand>();
        auto [wtx, wrx] = make_channel<wifi::WifiCommand>();
        db_rx = std::move(drx);
        wifi_rx = std::move(wrx);
        WifiLink link;
        link.sender = wtx;
        // A fresh WifiShared per test, so no state carries over between tests.
        link.shared = std::make_shared<wifi::WifiShared>();
        handlers = std::make_unique<WindowHandlers>(w.model, dtx, link);
        handlers->connect_to(w.window);
        // Report tables are requested by a ReportsState signal, not a database command, so they
        // are counted separately.
        QObject::connect(w.globals.reports_state(), &globals::ReportsState::generate_report_table, &w.root,
                         [this] { ++report_tables; });
    }

    testing::Window w;
    Receiver<db::DbCommand> db_rx;
    Receiver<wifi::WifiCommand> wifi_rx;
    std::unique_ptr<WindowHandlers> handlers;
    int report_tables = 0;
};

TEST_F(WindowHandlersTest, EventsPageAsksForTheEventsTableAndReportsPageForItsTable) {
    Q_EMIT w.window.page_selected(2);
    // Page 2 sends GenerateEventTable to the database worker.
    auto cmd = db_rx.recv_for(2s);
    ASSERT_TRUE(cmd);
    EXPECT_TRUE(std::holds_alternative<db::GenerateEventTable>(*cmd));
    EXPECT_EQ(report_tables, 0);

    Q_EMIT w.window.page_selected(4);
    EXPECT_EQ(report_tables, 1);
    for (int page : {0, 1, 3, 5, 6}) Q_EMIT w.window.page_selected(page);
    EXPECT_EQ(report_tables, 1);
    // Pages other than 2 and 4 send nothing, and page 4 sent no database command either.
    EXPECT_FALSE(db_rx.recv_for(50ms));
}

TEST_F(WindowHandlersTest, DiscoverySearchesForTheRecorderOfEveryRow) {
    w.devices().replace_all({make_row("A4:CF:12:0B:3E:01", 2, true), make_row("a4:cf:12:0b:3e:02", 3, false)});
    Q_EMIT w.window.discover_devices();
    auto cmd = wifi_rx.recv_for(2s);
    ASSERT_TRUE(cmd);
    ASSERT_TRUE(std::holds_alternative<wifi::SearchDevices>(*cmd));
    // Each row's mac becomes a search name in lower case without colons: "A4:CF:12:0B:3E:01" gives
    // "a4cf120b3e01".
    EXPECT_EQ(std::get<wifi::SearchDevices>(*cmd).names,
              (std::vector<std::string>{"a4cf120b3e01", "a4cf120b3e02"}));

    // No rows: the search still runs, so that lost recorders are noticed.
    w.devices().replace_all({});
    Q_EMIT w.window.discover_devices();
    cmd = wifi_rx.recv_for(2s);
    ASSERT_TRUE(cmd);
    EXPECT_TRUE(std::get<wifi::SearchDevices>(*cmd).names.empty());
}

TEST_F(WindowHandlersTest, StartUpSearchesOnceWhenTheStoredRecordersAreListed) {
    // With no rows listed yet, the start-up search waits for the first listing.
    handlers->discover_at_start();
    EXPECT_FALSE(wifi_rx.recv_for(50ms));  // nothing listed yet
    w.devices().replace_all({make_row("A4:CF:12:0B:3E:01", 3, false)});
    auto cmd = wifi_rx.recv_for(2s);
    ASSERT_TRUE(cmd);
    // The first listing triggers the waiting search for its recorders.
    EXPECT_EQ(std::get<wifi::SearchDevices>(*cmd).names, (std::vector<std::string>{"a4cf120b3e01"}));
    w.devices().replace_all({make_row("A4:CF:12:0B:3E:02", 3, false)});
    // A later listing does not search again; the start-up search runs once per call.
    EXPECT_FALSE(wifi_rx.recv_for(50ms));

    // Rows listed already: the search goes at once.
    handlers->discover_at_start();
    cmd = wifi_rx.recv_for(2s);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(std::get<wifi::SearchDevices>(*cmd).names, (std::vector<std::string>{"a4cf120b3e02"}));
}

TEST_F(WindowHandlersTest, HandlersEndWithTheirObject) {
    // Destroying the handlers disconnects them, so page changes afterwards send no command.
    handlers.reset();
    Q_EMIT w.window.page_selected(2);
    EXPECT_FALSE(db_rx.recv_for(50ms));
}

}  // namespace
}  // namespace vurnal::handlers
