// The database worker's import replies: the settings global receives the
// outcome before the window's popup callback runs.
#include "settings_test_support.h"

#include "handlers/db_sink.h"
#include "handlers/device_model.h"
#include "settings_state.h"

#include <gtest/gtest.h>

namespace vurnal::handlers {
namespace {

using namespace testing;

QVariantList ints(std::initializer_list<int> v) {
    QVariantList out;
    for (int i : v) out << i;
    return out;
}

struct Snapshot {
    std::string popup;
    QVariantList workers, tags;
    QString warning, db_error;
    int db_workers = -1, db_tags = -1, db_events = -1;
};

class ImportOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What each popup would show, read when its callback runs.
        for (auto signal : {&SettingsRoot::show_import_done_popup, &SettingsRoot::show_db_import_done_popup,
                            &SettingsRoot::show_db_import_failed_popup,
                            &SettingsRoot::show_import_format_error_popup})
            QObject::connect(&w.root, signal, &w.root, [this] {
                auto& s = w.settings();
                shown.push_back({w.root.calls.back(), s.workers_import_counts(), s.tags_import_counts(),
                                 s.workers_import_text(), s.import_db_message(), s.import_db_workers(),
                                 s.import_db_tags(), s.import_db_events()});
            });
    }
    SettingsWindow w;
    GlobalsDbSink sink{&w.globals};
    std::vector<Snapshot> shown;
};

TEST_F(ImportOutcomeTest, WorkerImportSummaryCarriesItsCountsAndWarning) {
    const std::string warning = "Ostrzeżenie: część rekordów miała nieprawidłowy format i została pominięta.";
    // added workers, added cards, workers read, workers skipped, cards read, cards skipped
    sink.show_worker_import_result(warning, db::WorkerImportCounts{2, 3, 5, 3, 4, 1});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].popup, "import_done");
    EXPECT_EQ(shown[0].workers, ints({2, 0, 5, 3}));
    EXPECT_EQ(shown[0].tags, ints({3, 0, 4, 1}));
    EXPECT_EQ(shown[0].warning, QString::fromStdString(warning));

    // All workers known already, only cards read: still a summary, warning cleared.
    sink.show_worker_import_result("", db::WorkerImportCounts{0, 1, 0, 0, 1, 0});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].workers, ints({0, 0, 0, 0}));
    EXPECT_EQ(shown[1].tags, ints({1, 0, 1, 0}));
    EXPECT_TRUE(shown[1].warning.isEmpty());

    sink.show_worker_import_format_error();
    EXPECT_EQ(w.root.calls.back(), "import_format_error");
}

TEST_F(ImportOutcomeTest, DatabaseImportDoneAndFailed) {
    sink.import_done(12, 30, 4500);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].popup, "db_import_done");
    EXPECT_EQ(shown[0].db_workers, 12);
    EXPECT_EQ(shown[0].db_tags, 30);
    EXPECT_EQ(shown[0].db_events, 4500);

    const std::string self = "Nie można zaimportować bazy do samej siebie — wybierz inny plik.";
    sink.import_failed(self);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].popup, "db_import_failed");
    EXPECT_EQ(shown[1].db_error, QString::fromStdString(self));

    // A start that could not read the lists says so in its own popup.
    sink.database_read_failed("no such column: d.alias");
    EXPECT_EQ(w.root.calls.back(), "db_read_failed");
    EXPECT_EQ(w.settings().db_read_message(), QString("no such column: d.alias"));
}

TEST_F(ImportOutcomeTest, PopupsReachTheWindowOfTheDeviceModel) {
    // Start-up builds the globals without a root and hands the sink the device model.
    SettingsWindow other;
    globals::SharedGlobals rootless;
    GlobalsDbSink s(&rootless);
    s.set_device_model(std::make_shared<DeviceModel>(&other.window));
    s.import_failed("x");
    EXPECT_EQ(rootless.settings_state()->import_db_message(), QString("x"));
    EXPECT_EQ(other.root.calls, std::vector<std::string>{"db_import_failed"});
}

TEST_F(ImportOutcomeTest, GlobalsGoneAppliesNothing) {
    auto* globals = new globals::SharedGlobals(&w.root);
    GlobalsDbSink s(globals);
    delete globals;
    s.import_done(1, 2, 3);
    s.show_worker_import_format_error();
    EXPECT_TRUE(w.root.calls.empty());
}

}  // namespace
}  // namespace vurnal::handlers
