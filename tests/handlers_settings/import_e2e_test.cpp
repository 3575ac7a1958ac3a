// A worker file and a database chosen in the settings page, imported by the
// real database worker, end in the settings global and the result popups.
#include "settings_test_support.h"

#include "common/clock.h"
#include "db/schema.h"
#include "db/worker.h"
#include "handlers/db_sink.h"
#include "handlers/import_export_handlers.h"
#include "platform/documents.h"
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

class ImportE2e : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fresh_app_folder();
        dialogs = install_dialogs();
        documents = *platform::documents_dir();
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, process_clock()});
        handlers = connect_import_export_handlers(w.settings(), w.window, worker.sender, (folder / "vurnal.log").string());
    }
    void TearDown() override {
        (void)worker.sender.send(db::Shutdown{});
        if (worker.thread.joinable()) worker.thread.join();
    }

    // Waits for the next popup; false after the timeout.
    bool popup_shown(size_t n) { return wait_until([&] { return w.root.calls.size() >= n; }); }

    fs::path folder, documents;
    std::shared_ptr<QueuedDialogs> dialogs;
    SettingsWindow w;
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker worker;
    std::shared_ptr<ImportExportHandlers> handlers;
};

TEST_F(ImportE2e, WorkerCsvTwiceThenABrokenFile) {
    const fs::path csv = folder / "in" / "workers.csv";
    fs::create_directories(csv.parent_path());
    write_file(csv, "id,firstName,lastName,position,department,rfidTags\n"
                    "1,Anna,Nowak,Kierownik,Biuro,AA01\n"
                    "2,Jan,Kowalski,Magazynier,Magazyn,BB02-CC03\n"
                    "x,Zły,Rekord,,,\n");
    dialogs->answers.push_back(csv.string());
    Q_EMIT w.settings().import_workers();
    ASSERT_TRUE(popup_shown(1));
    EXPECT_EQ(w.root.calls[0], "import_done");
    EXPECT_EQ(w.settings().workers_import_counts(), ints({2, 0, 2, 0}));
    EXPECT_EQ(w.settings().tags_import_counts(), ints({3, 0, 3, 0}));
    EXPECT_EQ(w.settings().workers_import_text(),
              QString::fromUtf8("Ostrzeżenie: część rekordów miała nieprawidłowy format i została pominięta."));

    // The same file again: everything known already.
    dialogs->answers.push_back(csv.string());
    Q_EMIT w.settings().import_workers_old();  // a typed .csv name in the older import reads as CSV
    ASSERT_TRUE(popup_shown(2));
    EXPECT_EQ(w.root.calls[1], "import_done");
    EXPECT_EQ(w.settings().workers_import_counts(), ints({0, 0, 2, 2}));
    EXPECT_EQ(w.settings().tags_import_counts(), ints({0, 0, 3, 3}));

    const fs::path broken = folder / "in" / "broken.csv";
    write_file(broken, "id,firstName,lastName,position,department,rfidTags\nx,A,B,,,\n");
    dialogs->answers.push_back(broken.string());
    Q_EMIT w.settings().import_workers();
    ASSERT_TRUE(popup_shown(3));
    EXPECT_EQ(w.root.calls[2], "import_format_error");
}

TEST_F(ImportE2e, ImportingTheLiveDatabaseIsRefused) {
    // The worker has created its database by the time it answers a command.
    dialogs->answers.push_back(db::db_path(documents).string());
    Q_EMIT w.settings().settings_action_b();
    Q_EMIT w.settings().import_db(true);
    ASSERT_TRUE(popup_shown(2));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"db_import_options", "db_import_failed"}));
    EXPECT_EQ(w.settings().import_db_message(),
              QString::fromUtf8("Nie można zaimportować bazy do samej siebie — wybierz inny plik."));
}

}  // namespace
}  // namespace vurnal::handlers
