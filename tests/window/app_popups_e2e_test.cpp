// The application popups end to end, in the real window: a program update
// against the loopback update service, a new card presented by the recorder
// simulator and registered in the real database, database export and import
// through their questions, and a recorder firmware update followed to its
// outcome.
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "popup_support.h"
#include "window_fixture.h"

#include "../handlers/db_test_support.h"
#include "../handlers/test_support.h"
#include "../update/service_fixture.h"
#include "app_paths.h"
#include "db/schema.h"
#include "db/worker.h"
#include "fakes.h"
#include "handlers/app_update_handlers.h"
#include "handlers/db_command_port.h"
#include "handlers/device_workers.h"
#include "handlers/import_export_handlers.h"
#include "handlers/new_tag_handlers.h"
#include "handlers/tags_handlers.h"
#include "handlers/update_sink.h"
#include "handlers/update_wiring.h"
#include "handlers/workers_handlers.h"
#include "panel_states.h"
#include "platform/documents.h"
#include "platform/file_dialog.h"
#include "pty_recorder.h"
#include "settings_state.h"
#include "tags_workers_state.h"
#include "update/update_worker.h"

namespace {

using namespace vurnal;
using namespace popup_support;
namespace fs = std::filesystem;
using handlers::testing::read_db;
using handlers::testing::Rows;

bool wait_for(const std::function<bool()>& done, int ms = 20000) { return QTest::qWaitFor(done, ms); }

// ---- program update --------------------------------------------------------

class UpdateRoad : public WindowTest {
protected:
    void SetUp() override {
        dir = vurnal::testing::make_temp_dir();
        ca = std::make_unique<sim::TestCa>(dir, std::vector<std::string>{"updates.test"});
        service = std::make_unique<sim::UpdateServiceSim>(ca->server_context());
        config.service_url = "https://updates.test";
        config.ca_file = ca->ca_file().string();
        config.connect_to = {"updates.test:443:127.0.0.1:" + std::to_string(service->port())};
        config.temp_dir = dir;
        // A 5 ms pause keeps any retries of the update thread from slowing the tests.
        config.retry_pause = std::chrono::milliseconds(5);
        exe = vurnal::testing::bytes(300000, 7);
        service->set_file("/app.exe", exe);
        // The manifest's checksum and size are computed from the same bytes the service serves at
        // /app.exe, so an unchanged download passes verification and version "4.2.0" becomes the
        // one on offer.
        service->set_manifest(R"({"app":{"version":"4.2.0","download_url":"https://updates.test/app.exe","checksum_sha256":")" +
                              update::sha256_hex(exe) + R"(","file_size_bytes":)" + std::to_string(exe.size()) +
                              R"(,"release_notes":"Nowe"}})");
        program = dir / "program" / "vurnal";
        fs::create_directories(program.parent_path());
        // The program starts as the three bytes "old", so program_text() shows whether an
        // installation replaced it with the downloaded bytes.
        std::ofstream(program) << "old";

        load();
        model = std::make_shared<handlers::DeviceModel>(facade_.get());
        auto [tx, rx] = make_channel<update::UpdateCommand>();
        update::UpdateWorkerDeps deps;
        deps.ui = UiHandle(window_);
        deps.sink = std::make_shared<handlers::GlobalsUpdateSink>(model);
        deps.exe = program;
        // The restart is only counted, on the update thread; the tests wait for this count instead
        // of a real restart.
        deps.restart = [this](const fs::path&) { ++restarts; };
        worker = std::make_unique<update::UpdateWorkerHandle>(
            update::start_update_worker(tx, std::move(rx), config, std::move(deps)));
        // The handlers send to this worker's queue and share its cancel flag, which the progress
        // popup's "Anuluj" sets.
        ASSERT_TRUE(handlers::connect_app_update_handlers(*facade_, worker->sender, worker->cancel_flag));
        // The fixture waits until the worker's first check has landed, so every test starts with
        // version "4.2.0" known and the update button able to download.
        ASSERT_TRUE(wait_for([&] { return updates().check_result_flag(); }));
        EXPECT_EQ(updates().available_version(), "4.2.0");
    }
    void TearDown() override {
        // The handlers' senders go with the globals; then the thread ends.
        WindowTest::TearDown();
        // The worker is reset only after the window's globals are gone, so no handler can still
        // send to it while its thread is being joined.
        worker.reset();
        service.reset();
        ca.reset();
        // remove_all takes an error code, so a directory that cannot be removed does not fail the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    globals::AppUpdateState& updates() { return *globals_->app_update_state(); }
    // Reads the whole program file in binary mode, so it can be compared byte for byte with the
    // served bytes.
    std::string program_text() const {
        std::ifstream in(program, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The pending-update question's "Zainstaluj".
    void install_from_close_popup() {
        // The popup is opened by raising its signal on the facade, as the window does at close
        // when an update waits; its install button also sets "install_from_close_popup".
        facade_->raise("show_close_update_popup");
        click(find(popup("close_update_popup_id"), "install_button"));
    }

    fs::path dir, program;
    std::unique_ptr<sim::TestCa> ca;
    std::unique_ptr<sim::UpdateServiceSim> service;
    update::UpdateConfig config;
    std::string exe;
    std::shared_ptr<handlers::DeviceModel> model;
    // Atomic because the restart callback runs on the update thread while the test reads it on the
    // main thread.
    std::atomic<int> restarts{0};
    std::unique_ptr<update::UpdateWorkerHandle> worker;
};

TEST_F(UpdateRoad, DownloadIsInstalledOnTheUsersWord) {
    std::vector<int> percents;
    // Every change of the download percentage is recorded, so the test can check that the last
    // value the window saw was 100.
    QObject::connect(&updates(), &globals::AppUpdateState::download_percentChanged,
                     [&] { percents.push_back(updates().download_percent()); });
    call("start_app_update");
    // The progress popup opens at once, before the update thread has answered.
    EXPECT_NE(prop("app_update_progress_popup_id").toInt(), 0);
    ASSERT_TRUE(wait_for([&] { return prop("app_update_complete_popup_id").toInt() != 0; }));
    EXPECT_EQ(prop("app_update_progress_popup_id").toInt(), 0);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // A completed download alone installs nothing; the restart comes only from the complete
    // popup's install button.
    EXPECT_EQ(restarts, 0);

    click(find(popup("app_update_complete_popup_id"), "install_button"));
    ASSERT_TRUE(wait_for([&] { return restarts == 1; }));
    // After the restart the program file holds exactly the served bytes.
    EXPECT_EQ(program_text(), exe);
    EXPECT_EQ(open_popup_count(), 0);
}

// A double click on "Aktualizuj" (and a request that reaches the handler
// directly while the download runs): one download, followed by its popups to
// the end; the installation puts every file of the release at its own path,
// also two whose names differ only in "/" and "_".
TEST_F(UpdateRoad, DoubleClickDownloadsOnceAndInstallsTheWholeRelease) {
    // Two more files of the release, served under different paths, so each can be counted
    // separately among the service's requests.
    service->set_file("/pl-dir.json", "{\"dir\":1}");
    service->set_file("/pl-flat.json", "{\"flat\":2}");
    // Builds one manifest entry for a release file: its relative path in the installation, its URL
    // on the service, and the checksum and size of its content.
    auto entry = [](const std::string& rel, const std::string& path, const std::string& content) {
        return R"({"rel_path":")" + rel + R"(","download_url":"https://updates.test)" + path + R"(","checksum_sha256":")" +
               update::sha256_hex(content) + R"(","file_size_bytes":)" + std::to_string(content.size()) + "}";
    };
    service->set_manifest(R"({"app":{"version":"4.2.0","download_url":"https://updates.test/app.exe","checksum_sha256":")" +
                          update::sha256_hex(exe) + R"(","file_size_bytes":)" + std::to_string(exe.size()) +
                          R"(,"release_notes":"Nowe"},"files":[)" + entry("lang/pl.json", "/pl-dir.json", "{\"dir\":1}") +
                          "," + entry("lang_pl.json", "/pl-flat.json", "{\"flat\":2}") + "]}");
    // The thread takes the new manifest before the download (one queue).
    ASSERT_FALSE(worker->sender.send(update::CheckAppUpdateSilent{}).has_value());
    // Two calls in a row, as a double click on "Aktualizuj" makes.
    call("start_app_update");
    call("start_app_update");
    // This emits the download request straight at the handler, past the window's own guard; the
    // counter below shows that the window asked only once.
    Q_EMIT updates().download_app_update();
    EXPECT_EQ(prop("update_request_counter").toInt(), 1);
    ASSERT_TRUE(wait_for([&] { return prop("app_update_complete_popup_id").toInt() != 0; }));
    // Plain waiting with the event loop running, long enough for a second download's requests to
    // reach the service if one had been started.
    QTest::qWait(300);  // a second download would have started by now
    // Counts the service's recorded requests that start with the prefix; rfind at position 0 is a
    // prefix test.
    auto count = [&](const std::string& prefix) {
        const auto all = service->requests();
        return std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    };
    // Each release file was fetched exactly once, so neither the double click nor the direct
    // request started a second download.
    EXPECT_EQ(count("GET /pl-dir.json"), 1);
    EXPECT_EQ(count("GET /pl-flat.json"), 1);
    EXPECT_FALSE(updates().download_running());
    EXPECT_EQ(updates().failure_text(), "");

    click(find(popup("app_update_complete_popup_id"), "install_button"));
    ASSERT_TRUE(wait_for([&] { return restarts == 1; }));
    EXPECT_EQ(program_text(), exe);
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // "lang/pl.json" is installed into a subdirectory next to the program, while "lang_pl.json"
    // stays a flat file beside it; the two contents differ, so neither write overwrote the other.
    EXPECT_EQ(read(program.parent_path() / "lang" / "pl.json"), "{\"dir\":1}");
    EXPECT_EQ(read(program.parent_path() / "lang_pl.json"), "{\"flat\":2}");
    EXPECT_EQ(open_popup_count(), 0);
}

// A failed download shows the update thread's reason, and takes the pending-
// update question's install request with it: a later download from the
// settings page waits for the user's "Zainstaluj i uruchom".
TEST_F(UpdateRoad, FailureShowsWhyAndTheNextDownloadWaitsForTheUser) {
    // The served body has the expected size but other bytes, so the checksum of the download
    // cannot match the manifest, as the failure text below shows.
    service->set_file("/app.exe", vurnal::testing::bytes(exe.size(), 8));
    // The answer waits, so the failure cannot arrive before the flag is read.
    sim::ServiceFaults slow;
    slow.delay["/app.exe"] = std::chrono::milliseconds(1500);
    service->set_faults(slow);
    // The install button of the pending-update question both starts the download and asks for
    // installation once it completes.
    install_from_close_popup();
    EXPECT_TRUE(prop("install_from_close_popup").toBool());
    ASSERT_TRUE(wait_for([&] { return prop("app_update_failed_popup_id").toInt() != 0; }));
    QObject* p = popup("app_update_failed_popup_id");
    EXPECT_EQ(text(p, "failure"), QStringLiteral("Pobieranie nie powiodlo sie: Weryfikacja sumy kontrolnej nie powiodla sie"));
    EXPECT_EQ(prop("app_update_progress_popup_id").toInt(), 0);
    // The failure clears the install request, so a later successful download is not installed on
    // its own.
    EXPECT_FALSE(prop("install_from_close_popup").toBool());
    click(find(p, "close_button"));

    // The correct bytes are served again and the delay is removed, so this download succeeds.
    service->set_file("/app.exe", exe);
    service->set_faults({});
    call("start_app_update");
    ASSERT_TRUE(wait_for([&] { return prop("app_update_complete_popup_id").toInt() != 0; }));
    // Some time for any restart to be triggered; none may come, since the flag was cleared by the
    // failure.
    QTest::qWait(200);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(program_text(), "old");
}

// The user cancels just as the download completes: the success that follows
// the cancel opens nothing and installs nothing, though the pending-update
// question had asked for an installation.
TEST_F(UpdateRoad, CancelJustBeforeALateSuccess) {
    sim::ServiceFaults slow;
    // The delay keeps the download running long enough for the test to see it start.
    slow.delay["/app.exe"] = std::chrono::milliseconds(600);
    service->set_faults(slow);
    install_from_close_popup();
    ASSERT_TRUE(wait_for([&] { return updates().download_running(); }));
    QObject* p = popup("app_update_progress_popup_id");
    ASSERT_NE(p, nullptr);

    // The update thread finishes while the window has not yet heard of it.
    const fs::path downloaded = *config.work_dir() / "app_update.exe";
    // Polls for up to 2000 × 5 ms = 10 s with a thread sleep, not a Qt wait, so the window
    // processes none of the thread's queued news meanwhile.
    for (int i = 0; i < 2000 && !fs::exists(downloaded); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(downloaded));
    // Lets the update thread finish and post its success, which stays queued because no events are
    // processed during this sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(updates().download_complete());
    // The cancel reaches the popup before the queued success does.
    QMetaObject::invokeMethod(p, "cancel");

    // The event loop now delivers the success that arrived after the cancel.
    ASSERT_TRUE(wait_for([&] { return updates().download_complete() && !updates().download_running(); }));
    QTest::qWait(200);
    // No complete popup opened and no installation started, though the success did arrive.
    EXPECT_EQ(open_popup_count(), 0);
    EXPECT_FALSE(prop("app_update_progress_open").toBool());
    EXPECT_FALSE(prop("install_from_close_popup").toBool());
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(program_text(), "old");
}

// ---- the database ----------------------------------------------------------

// File dialogs that answer from a queue; an empty queue cancels.
class QueuedDialogs final : public platform::FileDialogs {
public:
    // Answers given in order, one per dialog; the test pushes a path before each action that opens
    // a dialog.
    std::deque<std::string> answers;
    // The default name the program offered in each save dialog, in order.
    std::vector<std::string> default_names;
    // Opening ignores the request and only takes the next queued answer.
    std::optional<std::string> open_file(const platform::OpenFileRequest&) override { return next(); }
    std::optional<std::string> save_file(const platform::SaveFileRequest& r) override {
        default_names.push_back(r.default_name);
        return next();
    }

private:
    // Takes and removes the oldest answer; with none left it returns nullopt, as a dialog the user
    // cancelled would.
    std::optional<std::string> next() {
        if (answers.empty()) return std::nullopt;
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The real database worker in a temporary HOME with the handlers start-up connects.
class DatabaseRoad : public WindowTest {
protected:
    void SetUp() override {
        // HOME points to a temporary folder, so the documents folder and the application folder
        // below lie inside it.
        handlers::testing::use_temp_home();
        documents = fs::path(*platform::documents_dir());
        folder = *app::app_folder();
        // The application folder is emptied and made again, so no database or log from an earlier
        // test is found.
        fs::remove_all(folder);
        fs::create_directories(folder);
        dialogs = std::make_shared<QueuedDialogs>();
        // The queued dialogs are installed before load(), so every file question the window asks
        // goes to them.
        platform::set_file_dialogs(dialogs);
        load();
        sink = std::make_shared<handlers::GlobalsDbSink>(globals_.get());
        // The database's replies reach the window through the device model, as at start-up.
        sink->set_device_model(std::make_shared<handlers::DeviceModel>(facade_.get()));
        // The real database worker, with its database under the temporary documents folder.
        db = std::make_unique<db::DbWorker>(db::start_db_worker(UiHandle(window_), sink, db::DbConfig{documents, nullptr}));
        handlers::connect_worker_handlers(*globals_->workers_state(), db->sender);
        handlers::connect_tag_handlers(*globals_->tags_state(), *globals_->workers_state(), db->sender);
        handlers::connect_new_tag_handlers(*globals_->new_tag_state(), db->sender);
        // The update handlers are connected without an update thread: no sender and a null cancel
        // flag.
        handlers::connect_app_update_handlers(*facade_, std::nullopt, nullptr);
        // The returned handlers object is kept for the fixture's lifetime; the log path lies
        // inside the application folder.
        files = handlers::connect_import_export_handlers(*globals_->settings_state(), *facade_, db->sender,
                                                        (folder / "vurnal.log").string());
    }
    void TearDown() override {
        // Devices stop first, so no device thread sends to the database worker after it has shut
        // down.
        stop_devices();
        (void)db->sender.send(db::Shutdown{});
        if (db->thread.joinable()) db->thread.join();
        WindowTest::TearDown();
        platform::set_file_dialogs(nullptr);
    }
    // A hook for fixtures that start device threads; it runs before the database worker is
    // stopped.
    virtual void stop_devices() {}
    // The live database the worker uses, inside the documents folder.
    fs::path live() const { return db::db_path(documents); }
    // A failed read gives an empty table instead of failing the test here.
    Rows query(const char* sql) const { return read_db(live(), sql).value_or(Rows{}); }
    // The worker reply to an added worker raises added_worker_seq; waiting for a change means the
    // row was stored before the next step.
    void add_worker(const char* first, const char* last, const char* position) {
        const int seq = globals_->workers_state()->added_worker_seq();
        Q_EMIT globals_->workers_state()->add_worker(first, last, position, "");
        ASSERT_TRUE(wait_for([&] { return globals_->workers_state()->added_worker_seq() != seq; }));
    }

    fs::path documents, folder;
    std::shared_ptr<QueuedDialogs> dialogs;
    std::shared_ptr<handlers::GlobalsDbSink> sink;
    std::unique_ptr<db::DbWorker> db;
    std::shared_ptr<handlers::ImportExportHandlers> files;
};

TEST_F(DatabaseRoad, ExportPlainAndAnonymisedThenImportWithAndWithoutTheRecorders) {
    auto* s = globals_->settings_state();
    add_worker("Jan", "Nowak", "Magazynier");
    add_worker("Anna", "Lis", "Biuro");
    // A recorder row sent straight to the database worker; a false result means the command was
    // queued.
    ASSERT_FALSE(db->sender.send(db::InsertMac{563, 2, "AA:00:00:00:00:01"}));

    // Export: "Eksport bazy danych" on the settings page asks first.
    struct Export { bool anonymised; const char* file; Rows names; };
    // The plain export keeps the workers' names; the anonymised one replaces each with its worker
    // number, so the two rows read "1" and "2".
    const Export exports[] = {
        {false, "VURNAL.db", {{"Jan", "Nowak"}, {"Anna", "Lis"}}},
        {true, "VURNAL_anonymous.db", {{"1", "1"}, {"2", "2"}}},
    };
    for (const Export& e : exports) {
        const fs::path target = folder / "out" / e.file;
        fs::create_directories(target.parent_path());
        // The answer to the save dialog the export asks after its question.
        dialogs->answers.push_back(target.string());
        Q_EMIT s->settings_action_a();
        QObject* p = popup("db_export_popup_id");
        ASSERT_NE(p, nullptr);
        // The question's box, when checked, asks for the anonymised export.
        if (e.anonymised) click(find(p, "choice_box"));
        click(find(p, "confirm_button"));
        // The question closes at once, before the file is written.
        EXPECT_EQ(prop("db_export_popup_id").toInt(), 0);
        // The name the program offered in the save dialog matches the kind of export.
        EXPECT_EQ(dialogs->default_names.back(), e.file);
        ASSERT_TRUE(wait_for([&] { return fs::exists(target); }));
        // The exported file is read directly and its workers checked in id order.
        EXPECT_EQ(read_db(target, "SELECT first_name, last_name FROM workers ORDER BY id"), e.names) << e.file;
    }

    // After the export: another worker and another recorder.
    add_worker("Ewa", "Nowa", "");
    // A second recorder, added after the export, so the imports can tell whether the live recorder
    // rows were kept.
    ASSERT_FALSE(db->sender.send(db::InsertMac{562, 3, "BB:00:00:00:00:02"}));
    ASSERT_TRUE(wait_for([&] { return query("SELECT mac FROM devices").size() == 2; }));

    struct Import { bool keep_devices; Rows devices; };
    // Keeping the devices leaves both recorder rows; without it, the rows come from the exported
    // file, which holds only the first.
    const Import imports[] = {
        {true, {{"AA:00:00:00:00:01"}, {"BB:00:00:00:00:02"}}},
        {false, {{"AA:00:00:00:00:01"}}},
    };
    for (const Import& i : imports) {
        // Both imports read the plain export made above.
        dialogs->answers.push_back((folder / "out" / "VURNAL.db").string());
        Q_EMIT s->settings_action_b();
        QObject* p = popup("db_import_options_popup_id");
        ASSERT_NE(p, nullptr);
        // The import question starts checked, on keeping the recorder data.
        EXPECT_TRUE(s->import_choice());
        if (!i.keep_devices) click(find(p, "choice_box"));
        click(find(p, "confirm_button"));
        ASSERT_TRUE(wait_for([&] { return prop("db_import_done_popup_id").toInt() != 0; }));
        QObject* done = popup("db_import_done_popup_id");
        // The counts are those of the exported file: two workers, no cards, no events.
        EXPECT_EQ(text(done, "workers_line"), QStringLiteral("Pracownicy: 2"));
        EXPECT_EQ(text(done, "tags_line"), QStringLiteral("Znaczniki RFID: 0"));
        EXPECT_EQ(text(done, "events_line"), QStringLiteral("Zdarzenia: 0"));
        EXPECT_EQ(query("SELECT mac FROM devices ORDER BY mac"), i.devices) << i.keep_devices;
        // The worker added after the export is gone: the imported file's workers replace the live
        // ones.
        EXPECT_EQ(query("SELECT first_name FROM workers ORDER BY id"), (Rows{{"Jan"}, {"Anna"}}));
        click(find(done, "close_button"));
    }

    // A file that is no database, and the database itself (also as a restore).
    const fs::path text_file = folder / "out" / "notatki.db";
    std::ofstream(text_file) << "to nie jest baza danych";
    // One refused import: which settings signal opens it, the chosen file, and the expected
    // reason, or null where the reason is not checked.
    struct Refused { void (globals::SettingsState::*button)(); std::string file; const char* reason; };
    const Refused refused[] = {
        {&globals::SettingsState::settings_action_b, text_file.string(), nullptr},
        {&globals::SettingsState::settings_action_c, live().string(),
         "Nie można zaimportować bazy do samej siebie — wybierz inny plik."},
    };
    for (const Refused& r : refused) {
        // The message is cleared first, so the wait below sees the reason of this attempt and not
        // the previous one.
        s->set_import_db_message({});
        dialogs->answers.push_back(r.file);
        // Emits the signal through a pointer to member, so both buttons share the loop.
        Q_EMIT(s->*r.button)();
        click(find(popup("db_import_options_popup_id"), "confirm_button"));
        ASSERT_TRUE(wait_for([&] { return prop("db_import_failed_popup_id").toInt() != 0; }));
        QObject* p = popup("db_import_failed_popup_id");
        EXPECT_EQ(text(p, "message"), QStringLiteral("Import bazy danych nie powiódł się."));
        // The reason arrives after the popup opens, from the database worker.
        ASSERT_TRUE(wait_for([&] { return !text(p, "error").isEmpty(); }));
        if (r.reason) {
            EXPECT_EQ(text(p, "error"), QString::fromUtf8(r.reason));
        }
        click(find(p, "close_button"));
    }
    // Neither refused import changed the live workers.
    EXPECT_EQ(query("SELECT first_name FROM workers ORDER BY id"), (Rows{{"Jan"}, {"Anna"}}));
}

// ---- a new card at a recorder -----------------------------------------------

// A USB recorder simulator on a pseudo-terminal, wired as start-up wires it.
class RecorderRoad : public DatabaseRoad {
protected:
    void SetUp() override {
        DatabaseRoad::SetUp();
        // Shorter USB timings, 800 ms, keep the recorder's detection and polling quick.
        handlers::testing::use_short_usb_timings(device::Ms{800});
        recorder = std::make_shared<sim::RecorderModel>();
        pty = std::make_unique<sim::PtyRecorder>(recorder);
        // The pseudo-terminal must have opened, or nothing can reach the recorder.
        ASSERT_TRUE(pty->ok());
        // Device commands that touch the database go to the same database worker as the window's.
        devices = std::make_unique<handlers::DeviceWiring>(facade_.get(),
                                                           std::make_shared<handlers::DbCommandDevicePort>(db->sender));
        // Database replies now go to the device wiring's model, the one the device handlers read,
        // instead of the model DatabaseRoad made.
        sink->set_device_model(devices->model());
    }
    // Connects the device handlers (to the update thread when given) and starts
    // the USB worker; the recorder is registered in the database.
    void start_recorder(std::optional<Sender<update::UpdateCommand>> update = std::nullopt) {
        // The update sender must be set before the handlers connect, so they have it when they are
        // made.
        if (update) devices->set_update(*update);
        devices->connect_handlers(facade_.get());
        // The serial backend lists only the pseudo-terminal, so the USB worker finds exactly this
        // recorder.
        auto serial =
            std::make_shared<sim::ListedSerialBackend>([p = pty->path()] { return std::vector<std::string>{p}; });
        // The USB update port exists only when there is an update thread to receive its commands.
        devices->start_esp32_worker(serial, update ? handlers::make_usb_update_port(*update) : nullptr);
        // Waits until the model holds the recorder's MAC with model code 563 and the database has
        // a device row, so the recorder is known on both sides.
        ASSERT_TRUE(wait_for([&] {
            const auto row = devices->model()->find_record(mac);
            return row && row->model_code == 563 && !query("SELECT mac FROM devices").empty();
        }));
    }
    void stop_devices() override {
        // Stops the device threads; DatabaseRoad's teardown calls this before shutting the
        // database worker down.
        if (devices) devices->stop();
    }
    // The card the recorder reports; the popup that offers it.
    QObject* present(std::array<uint8_t, 5> card) {
        // The recorder reports this card on its next poll.
        recorder->set_card(card);
        // Returns nullptr when no new card popup opens in time, so the caller's assertion reports
        // it.
        if (!wait_for([&] { return prop("new_tag_popup_id").toInt() != 0; })) return nullptr;
        return popup("new_tag_popup_id");
    }
    Rows card(const char* token) const {
        // COALESCE turns a null worker_id into an empty string, so a card without a worker
        // compares equal to "".
        const std::string sql = std::string("SELECT token, COALESCE(worker_id, '') FROM cards WHERE token = '") + token + "'";
        return query(sql.c_str());
    }
    // The id of the worker with this first name and position as text, or -1 when there is none.
    int worker_id(const char* first, const char* position) const {
        const std::string sql = std::string("SELECT id FROM workers WHERE first_name = '") + first +
                                "' AND position = '" + position + "'";
        const Rows r = query(sql.c_str());
        return r.empty() ? -1 : std::stoi(r[0][0]);
    }

    const std::string mac = "A4:CF:12:0B:3E:01";
    std::shared_ptr<sim::RecorderModel> recorder;
    std::unique_ptr<sim::PtyRecorder> pty;
    std::unique_ptr<handlers::DeviceWiring> devices;
};

TEST_F(RecorderRoad, NewCardIsRegisteredWithoutAWorkerForANamesakeOrForANewWorker) {
    start_recorder();
    // Two workers of one name.
    add_worker("Jan", "Nowak", "Magazyn");
    add_worker("Jan", "Nowak", "Biuro");
    // The list holds the two fixed entries, "— wybierz pracownika —" and "— dodaj nowego —", and
    // then the two namesakes, so 4 entries.
    ASSERT_TRUE(wait_for([&] { return globals_->tags_state()->worker_choices()->count() == 4; }));

    // Without a worker.
    QObject* p = present({0x00, 0x00, 0x12, 0x34, 0x56});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QString::fromStdString("Rejestrator " + devices->model()->device_label(mac)));
    EXPECT_EQ(text(p, "card_field"), QStringLiteral("0000123456"));
    // The timer is stopped while the popup is open and runs again once the card is added.
    EXPECT_FALSE(prop("tick_timer_running").toBool());
    click(find(p, "add_button"));
    EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
    EXPECT_TRUE(prop("tick_timer_running").toBool());
    ASSERT_TRUE(wait_for([&] { return !card("0000123456").empty(); }));
    // The card is stored with no worker.
    EXPECT_EQ(card("0000123456"), (Rows{{"0000123456", ""}}));

    // For the second of the two namesakes.
    p = present({0x00, 0x00, 0x12, 0x34, 0x57});
    ASSERT_NE(p, nullptr);
    click(find(p, "assign_box"));
    // Index 3 is the second "Jan Nowak", after the two fixed entries and the first namesake; the
    // stored card must carry the id of the one with position "Biuro".
    QMetaObject::invokeMethod(find(p, "worker_box"), "pick", Q_ARG(QVariant, 3));
    click(find(p, "add_button"));
    ASSERT_TRUE(wait_for([&] { return !card("0000123457").empty(); }));
    EXPECT_EQ(card("0000123457")[0][1], std::to_string(worker_id("Jan", "Biuro")));

    // For a worker added through "— dodaj nowego —", from another page: the
    // workers page's dialog opens over the popup.
    set_prop("current_page", 2);
    p = present({0x00, 0x00, 0x12, 0x34, 0x58});
    ASSERT_NE(p, nullptr);
    click(find(p, "assign_box"));
    // Picked in the worker box, which the focus goes back to when the
    // add dialog closes.
    find(p, "worker_box")->forceActiveFocus(Qt::TabFocusReason);
    // Picking index 1, "— dodaj nowego —", opens the workers page's add dialog over the popup.
    QMetaObject::invokeMethod(find(p, "worker_box"), "pick", Q_ARG(QVariant, 1));
    QObject* dialog = item(QStringLiteral("workers_page"))->property("add_worker_dialog").value<QObject*>();
    ASSERT_NE(dialog, nullptr);
    const QPointer<QObject> closing(dialog);  // the dialog is gone once it has closed
    ASSERT_TRUE(wait_for([&] { return dialog->property("opened").toBool(); }));
    auto* dialog_item = qobject_cast<QQuickItem*>(dialog->property("contentItem").value<QObject*>())->parentItem();
    auto* popup_item = qobject_cast<QQuickItem*>(p->property("contentItem").value<QObject*>())->parentItem();
    // The dialog and the popup are siblings under one overlay, and the dialog stands later in that
    // stack, so it is drawn on top.
    ASSERT_EQ(dialog_item->parentItem(), popup_item->parentItem());
    const auto stack = dialog_item->parentItem()->childItems();
    EXPECT_TRUE(dialog_item->isVisible());
    EXPECT_GT(stack.indexOf(dialog_item), stack.indexOf(popup_item));
    const auto field = [&](const char* row) {
        QObject* r = dialog->property(row).value<QObject*>();
        return r ? r->property("field").value<QObject*>() : nullptr;
    };
    field("first_name_row")->setProperty("text", QStringLiteral("Zofia"));
    field("last_name_row")->setProperty("text", QStringLiteral("Kowalska"));
    // Confirming stores a worker with these names and an empty position.
    QMetaObject::invokeMethod(dialog, "confirm");
    // The popup takes the newly added worker as its choice once the worker list is refreshed.
    ASSERT_TRUE(wait_for([&] { return p->property("chosen_worker").toString() == "Zofia Kowalska"; }));
    EXPECT_TRUE(p->property("assign_to_worker").toBool());
    // The keys are the popup's again.
    ASSERT_TRUE(wait_for([&] { return !closing || !closing->property("visible").toBool(); }));
    // Return now goes to the popup and accepts it.
    QTest::keyClick(window_, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !card("0000123458").empty(); }));
    EXPECT_EQ(card("0000123458")[0][1], std::to_string(worker_id("Zofia", "")));

    // A registered card read again opens nothing.
    recorder->set_card({0x00, 0x00, 0x12, 0x34, 0x57});
    QTest::qWait(1500);
    EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
}

// ---- a recorder firmware update ----------------------------------------------

// The firmware from the update service, written to the recorder simulator over
// USB: the progress popup follows the stages until the recorder reports the new
// version and the completion replaces it.
TEST_F(RecorderRoad, FirmwareUpdateIsFollowedToItsOutcome) {
    const fs::path dir = vurnal::testing::make_temp_dir();
    sim::TestCa ca(dir, {"updates.test"});
    sim::UpdateServiceSim service(ca.server_context());
    // 9000 bytes of firmware; the manifest's firmware size and checksum below are computed for
    // these bytes.
    const std::string fw = vurnal::testing::bytes(9000, 5);
    service.set_file("/fw.bin", fw);
    service.set_manifest(R"({"app":{"version":"4.1.22","download_url":"https://updates.test/app.exe","checksum_sha256":")" +
                         update::sha256_hex("x") + R"(","file_size_bytes":1,"release_notes":""},)" +
                         R"("firmware":{"m563w":{"version":14,"download_url":"https://updates.test/fw.bin","checksum_sha256":")" +
                         update::sha256_hex(fw) + R"(","file_size_bytes":9000,"release_notes":"fw"}}})");
    update::UpdateConfig config;
    config.service_url = "https://updates.test";
    config.ca_file = ca.ca_file().string();
    config.connect_to = {"updates.test:443:127.0.0.1:" + std::to_string(service.port())};
    config.temp_dir = dir;
    config.retry_pause = std::chrono::milliseconds(5);
    auto [tx, rx] = make_channel<update::UpdateCommand>();
    // The update side gets the device model, the USB link and an empty Wi-Fi link, so the firmware
    // can reach the recorder only over USB.
    handlers::UpdateSide side = handlers::start_update_side(UiHandle(window_), devices->model(), tx, std::move(rx),
                                                            devices->usb(), handlers::WifiLink{}, config);
    start_recorder(side.sender);
    // On a timeout the message shows the server status and the recorder's model, firmware and
    // update text.
    ASSERT_TRUE(wait_for([&] { return devices->model()->find_record(mac)->update_available; }))
        << globals_->app_update_state()->server_status_text().toStdString() << " model "
        << devices->model()->find_record(mac)->model_code << " firmware " << devices->model()->find_record(mac)->firmware_number
        << " text " << devices->model()->find_record(mac)->firmware_update_text;

    // Every write progress value, so the test can check that the last one was 100.
    std::vector<int> written;
    QObject::connect(globals_->device_panel(), &globals::DevicePanel::firmware_progress_bChanged,
                     [&] { written.push_back(globals_->device_panel()->firmware_progress_b()); });
    // Starts the update for this recorder as the device panel's button does; the progress popup
    // opens at once.
    Q_EMIT globals_->device_panel()->check_firmware(QString::fromStdString(mac));
    QObject* p = popup("firmware_update_progress_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QString::fromStdString("Rejestrator " + devices->model()->device_label(mac)));
    EXPECT_TRUE(shown(p, "download_row"));
    // The recorder restarts with the firmware it was given.
    ASSERT_TRUE(wait_for([&] { return recorder->ota_complete(); }, 60000));
    // The recorder now reports version 14, which the window shows as "1.0.14" in the complete
    // popup.
    recorder->set_firmware(14);
    ASSERT_TRUE(wait_for([&] { return prop("firmware_update_complete_popup_id").toInt() != 0; }, 60000));
    EXPECT_EQ(prop("firmware_update_progress_popup_id").toInt(), 0);
    // The recorder received exactly the bytes the service served.
    EXPECT_EQ(recorder->firmware_received(), std::vector<uint8_t>(fw.begin(), fw.end()));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), 100);
    // Progress a, the download bar, also ended at 100.
    EXPECT_EQ(globals_->device_panel()->firmware_progress_a(), 100);
    EXPECT_EQ(text(popup("firmware_update_complete_popup_id"), "message2"), QStringLiteral("Zainstalowana wersja: 1.0.14"));

    // Other senders of its channel live on with the handlers: the thread goes
    // with the process.
    side.release();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
