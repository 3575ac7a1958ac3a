// The settings page's file operations: the dialogs they open (a queued test
// double), the commands they send (a recorded channel) and the files they copy.
#include "settings_test_support.h"

#include "file_choices.h"
#include "handlers/import_export_handlers.h"
#include "handlers/settings_handlers.h"
#include "settings_state.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace vurnal::handlers {
namespace {

using namespace testing;

// Connects the import and export handlers to a recorded channel instead of a worker, so every
// command they send waits in rx; the queued dialogs supply the chosen paths and record each
// request.
class ImportExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fresh_app_folder();
        dialogs = install_dialogs();
        // The assertion stops the test here if the temporary folder could not be made, before any
        // path is built from it.
        ASSERT_TRUE(tmp.isValid());
        dir = fs::path(tmp.path().toStdString());
        log_file = dir / "running.log";
        handlers = connect_import_export_handlers(w.settings(), w.window, tx, log_file.string());
    }

    // Drains the commands sent so far without blocking, so each call returns only those sent since
    // the previous call.
    std::vector<db::DbCommand> sent() {
        std::vector<db::DbCommand> out;
        while (auto c = rx.try_recv()) out.push_back(std::move(*c));
        return out;
    }
    const QueuedDialogs::Request& last_request() { return dialogs->requests.back(); }
    // The last folder the app settings remember for a dialog key, or an empty string when none is
    // stored.
    std::string remembered(const std::string& key) {
        const auto dirs = app::load_settings().last_dirs;
        auto it = dirs.find(key);
        return it == dirs.end() ? std::string() : it->second;
    }

    fs::path folder;
    std::shared_ptr<QueuedDialogs> dialogs;
    QTemporaryDir tmp;
    fs::path dir, log_file;
    SettingsWindow w;
    // tx and rx refer into channel, which works only because members are initialised in
    // declaration order and channel is declared first.
    std::pair<Sender<db::DbCommand>, Receiver<db::DbCommand>> channel = make_channel<db::DbCommand>();
    Sender<db::DbCommand>& tx = channel.first;
    Receiver<db::DbCommand>& rx = channel.second;
    std::shared_ptr<ImportExportHandlers> handlers;
};

TEST_F(ImportExportTest, DatabaseExportProposesItsNameAndSendsItsCommand) {
    Q_EMIT w.settings().settings_action_a();
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"db_export"});

    // Both modes use the same dialog filter and differ only in the proposed file name and the
    // command type sent.
    for (bool anonymised : {true, false}) {
        const std::string target = (dir / (anonymised ? "anon.db" : "plain.db")).string();
        dialogs->answers.push_back(target);
        Q_EMIT w.settings().export_db(anonymised);
        const auto& r = last_request();
        EXPECT_TRUE(r.save);
        EXPECT_EQ(r.default_name, anonymised ? "VURNAL_anonymous.db" : "VURNAL.db");
        EXPECT_EQ(r.default_extension, "db");
        ASSERT_EQ(r.filters.size(), 1u);
        EXPECT_EQ(r.filters[0].name, "Baza danych");
        EXPECT_EQ(r.filters[0].extensions, std::vector<std::string>{"db"});
        const auto cmds = sent();
        ASSERT_EQ(cmds.size(), 1u);
        if (anonymised)
            EXPECT_EQ(std::get<db::ExportDbAnonymous>(cmds[0]).path, target);
        else
            EXPECT_EQ(std::get<db::ExportDb>(cmds[0]).path, target);
    }
    // After the loop the remembered folder is the parent of the chosen target, shared by both
    // modes under one key.
    EXPECT_EQ(remembered("export_db"), dir.string());
}

TEST_F(ImportExportTest, ImportAndRestoreDifferOnlyInTheirDialogKey) {
    const std::string restore_file = (dir / "VURNAL_20240101.db").string();
    const std::string import_file = (dir / "sub" / "other.db").string();

    // Restore: opened from the backup folder until one is remembered.
    std::filesystem::create_directories(folder / "Backups");
    Q_EMIT w.settings().settings_action_c();
    EXPECT_TRUE(handlers->restore_mode());
    LogCapture log;
    dialogs->answers.push_back(restore_file);
    Q_EMIT w.settings().import_db(false);
    // Restore sends the same ImportDb as an import, but with keep_devices false, as the log line
    // shows.
    EXPECT_TRUE(log.has("Importing database (keep_devices=false, restore=true)"));
    // import_db clears restore mode once it runs, so the next import_db is a plain import unless
    // settings_action_c comes again.
    EXPECT_FALSE(handlers->restore_mode());
    EXPECT_EQ(last_request().initial_dir, (folder / "Backups").string());
    EXPECT_EQ(last_request().filters[0].name, "Baza danych");
    auto cmds = sent();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_FALSE(std::get<db::ImportDb>(cmds[0]).keep_devices);
    EXPECT_EQ(std::get<db::ImportDb>(cmds[0]).path, restore_file);
    EXPECT_EQ(remembered("restore_backup"), dir.string());

    // Import: its own key, not the restore's folder.
    Q_EMIT w.settings().settings_action_b();
    EXPECT_FALSE(handlers->restore_mode());
    dialogs->answers.push_back(import_file);
    Q_EMIT w.settings().import_db(true);
    EXPECT_TRUE(log.has("Importing database (keep_devices=true, restore=false)"));
    // The import key remembers nothing yet, so its dialog does not start in the folder just
    // remembered for restore.
    EXPECT_NE(last_request().initial_dir, std::optional<std::string>(dir.string()));
    cmds = sent();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_TRUE(std::get<db::ImportDb>(cmds[0]).keep_devices);
    EXPECT_EQ(std::get<db::ImportDb>(cmds[0]).path, import_file);
    EXPECT_EQ(remembered("import_db"), (dir / "sub").string());
    // settings_action_c and settings_action_b each show the db_import_options popup once.
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"db_import_options", "db_import_options"}));

    // A cancelled restore still clears the mode and sends nothing.
    Q_EMIT w.settings().settings_action_c();
    // No answer is queued, so the dialog returns no path and counts as cancelled.
    Q_EMIT w.settings().import_db(true);
    EXPECT_FALSE(handlers->restore_mode());
    EXPECT_TRUE(sent().empty());
}

TEST_F(ImportExportTest, WorkerFilesGoToTheDatabaseWorker) {
    struct Case {
        // A pointer to the signal, called on the settings state at the emit below.
        void (globals::SettingsState::*signal)();
        const char* chosen;
        bool save;
        const char* filter;
        const char* extension;
        const char* key;
    };
    const Case cases[] = {
        {&globals::SettingsState::export_workers, "out.csv", true, "Plik Oddzielany przecinkami", "csv",
         "export_workers"},
        {&globals::SettingsState::import_workers, "in.csv", false, "Plik Oddzielany przecinkami", "csv",
         "import_workers"},
        {&globals::SettingsState::import_workers_old, "old.txt", false, "Plik danych pracowników", "txt",
         "import_workers_old"},
        // A CSV file typed into the older import goes the same way.
        {&globals::SettingsState::import_workers_old, "typed.csv", false, "Plik danych pracowników", "txt",
         "import_workers_old"},
    };
    for (const auto& c : cases) {
        // Each case picks a file in its own subfolder named after its key, so the remembered
        // folder proves each dialog stores under its own key.
        const fs::path d = dir / c.key;
        const std::string path = (d / c.chosen).string();
        dialogs->answers.push_back(path);
        Q_EMIT(w.settings().*c.signal)();
        const auto& r = last_request();
        EXPECT_EQ(r.save, c.save) << c.chosen;
        EXPECT_EQ(r.filters[0].name, c.filter) << c.chosen;
        EXPECT_EQ(r.filters[0].extensions, std::vector<std::string>{c.extension}) << c.chosen;
        // Only the save dialog proposes a file name and extension.
        if (c.save) {
            EXPECT_EQ(r.default_name, "employees.csv");
            EXPECT_EQ(r.default_extension, "csv");
        }
        EXPECT_EQ(remembered(c.key), d.string()) << c.chosen;
        const auto cmds = sent();
        ASSERT_EQ(cmds.size(), 1u) << c.chosen;
        if (c.save)
            EXPECT_EQ(std::get<db::ExportWorkers>(cmds[0]).path, path);
        else
            EXPECT_EQ(std::get<db::ImportWorkers>(cmds[0]).path, path);
    }
    // Cancelled dialogs send nothing.
    Q_EMIT w.settings().export_workers();
    Q_EMIT w.settings().import_workers();
    EXPECT_TRUE(sent().empty());
}

TEST_F(ImportExportTest, FailedSendsAreLoggedWithTheirOwnText) {
    // Replacing rx drops the only receiver, so every later send fails and each action logs its own
    // prefix followed by the closed-channel text.
    rx = Receiver<db::DbCommand>();  // the worker is gone
    LogCapture log;
    const std::string p = (dir / "x.db").string();
    // One answer for each of the five actions emitted below.
    for (int i = 0; i < 5; ++i) dialogs->answers.push_back(p);
    Q_EMIT w.settings().export_db(true);
    Q_EMIT w.settings().import_db(true);
    Q_EMIT w.settings().export_workers();
    Q_EMIT w.settings().import_workers();
    Q_EMIT w.settings().import_workers_old();
    for (const char* line :
         {"Błąd wysyłania eksportu bazy danych: ", "Błąd wysyłania ImportDb: ", "Błąd wysyłania ExportWorkers: ",
          "Błąd wysyłania ImportWorkers: ", "Błąd wysyłania ImportWorkers (old): "})
        EXPECT_TRUE(log.has(std::string(line) + kChannelClosedText)) << line;
}

TEST_F(ImportExportTest, LogExportCopiesTheCurrentLog) {
    write_file(log_file, "12:00:00 [INFO] first\n12:00:01 [INFO] second\n");
    const fs::path target = dir / "copy.log";
    // The old content is longer than the log, so an equal read proves the target was replaced
    // whole rather than overwritten in place.
    write_file(target, "old content that is longer than the log itself, to be replaced whole\n");
    dialogs->answers.push_back(target.string());
    Q_EMIT w.settings().export_logs();
    const auto& r = last_request();
    EXPECT_EQ(r.default_name, "vurnal.log");
    EXPECT_EQ(r.default_extension, "log");
    EXPECT_EQ(r.filters[0].name, "Plik logów");
    EXPECT_EQ(read_file(target), "12:00:00 [INFO] first\n12:00:01 [INFO] second\n");
    // The log export copies the file itself and sends nothing to the database worker.
    EXPECT_TRUE(sent().empty());

    // Nothing to copy into, and the log copied onto itself: one error each.
    LogCapture log;
    // A target in a missing folder and the log copied onto itself each log one copy error, and the
    // log keeps its content.
    dialogs->answers.push_back((dir / "missing" / "copy.log").string());
    Q_EMIT w.settings().export_logs();
    dialogs->answers.push_back(log_file.string());
    Q_EMIT w.settings().export_logs();
    EXPECT_EQ(log.count_starting("Błąd kopiowania pliku logów: "), 2u);
    EXPECT_EQ(read_file(log_file), "12:00:00 [INFO] first\n12:00:01 [INFO] second\n");
}

TEST_F(ImportExportTest, LogoIsCopiedIntoTheApplicationFolderUnderItsOwnName) {
    // The form's save writes the logo's name together with the rest of the form.
    auto settings_handlers = connect_settings_handlers(w.globals, w.window, tx, tmp.path().toStdString());
    const fs::path picked = dir / "Img" / "Logo.JPEG";
    fs::create_directories(picked.parent_path());
    write_file(picked, "\xFF\xD8\xFF jpeg bytes");
    dialogs->answers.push_back(picked.string());

    Q_EMIT w.settings().import_logo();

    ASSERT_EQ(last_request().filters.size(), 1u);
    EXPECT_EQ(last_request().filters[0].name, "Obrazy");
    EXPECT_EQ(last_request().filters[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg"}));
    // The copy is named company_image plus the picked file's extension with its case kept, and it
    // lands in the application folder rather than the current directory.
    EXPECT_EQ(read_file(folder / "company_image.JPEG"), "\xFF\xD8\xFF jpeg bytes");
    EXPECT_FALSE(fs::exists(fs::current_path() / "company_image.JPEG"));
    EXPECT_EQ(w.settings().company_logo(), QString("company_image.JPEG"));
    EXPECT_EQ(app::load_settings().company_logo, "company_image.JPEG");
    // A bare name resolves against the application folder, an absolute path comes back unchanged
    // and an empty name gives nullopt.
    EXPECT_EQ(company_logo_path("company_image.JPEG"), (folder / "company_image.JPEG").string());
    EXPECT_EQ(company_logo_path("/abs/logo.png"), "/abs/logo.png");
    EXPECT_EQ(company_logo_path(""), std::nullopt);
}

TEST_F(ImportExportTest, LogoCopyFailureStillStoresTheName) {
    LogCapture log;
    // The picked file does not exist, so the copy fails and logs once, yet the form still takes
    // the name company_image.png.
    dialogs->answers.push_back((dir / "gone.png").string());
    Q_EMIT w.settings().import_logo();
    EXPECT_EQ(log.count_starting("Błąd kopiowania obrazu logo: "), 1u);
    EXPECT_EQ(w.settings().company_logo(), QString("company_image.png"));
}

TEST_F(ImportExportTest, LogoWithoutExtensionChangesNothing) {
    LogCapture log;
    // "logo" has no extension, ".png" has none for std::filesystem since a leading dot starts the
    // stem, and "logo." has only a dot; each logs a copy error and stores no logo.
    for (const char* name : {"logo", ".png", "logo."}) {
        const fs::path picked = dir / name;
        write_file(picked, "bytes");
        dialogs->answers.push_back(picked.string());
        Q_EMIT w.settings().import_logo();
    }
    EXPECT_EQ(log.count_starting("Błąd kopiowania obrazu logo: "), 3u);
    EXPECT_TRUE(w.settings().company_logo().isEmpty());
    // rfind with position 0 checks only for the prefix, so no file starting with company_image may
    // be left in the application folder.
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_NE(e.path().filename().string().rfind("company_image", 0), 0u) << e.path();
}

}  // namespace
}  // namespace vurnal::handlers
