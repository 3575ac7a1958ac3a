// The two file dialogs remember the folder of each dialog key in the settings.
#include "app_paths.h"
#include "file_choices.h"
#include "platform/file_dialog.h"
#include "settings/settings.h"

#include <filesystem>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vurnal;

namespace {

// Records the initial folder of each open dialog ("-" when none was given) and each save request,
// then returns answer. An empty answer stands for a cancelled dialog.
class Dialogs final : public platform::FileDialogs {
public:
    std::optional<std::string> open_file(const platform::OpenFileRequest& r) override {
        open_dirs.push_back(r.initial_dir.value_or("-"));
        return answer;
    }
    std::optional<std::string> save_file(const platform::SaveFileRequest& r) override {
        save_requests.push_back(r);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> open_dirs;
    std::vector<platform::SaveFileRequest> save_requests;
};

class RememberedFolders : public ::testing::Test {
protected:
    // HOME and XDG_CONFIG_HOME point into the temporary directory so the settings the dialogs
    // write and the app folder stay there. The two folders the tests need are created beforehand.
    void SetUp() override {
        home_ = qgetenv("HOME");
        config_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
        QDir(dir.path()).mkpath("Documents/Zenthrovak");
        QDir(dir.path()).mkpath("chosen");
        platform::set_file_dialogs(dialogs);
    }
    void TearDown() override {
        // Unset first so no later code reaches this fixture's fake after it is destroyed.
        platform::set_file_dialogs(nullptr);
        qputenv("HOME", home_);
        // An empty saved value is taken as unset, so the variable is removed rather than set to an
        // empty string.
        if (config_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", config_);
    }
    // Paths under "chosen", the folder a successful dialog is expected to remember.
    std::string chosen(const std::string& name) const { return dir.filePath("chosen/" + QString::fromStdString(name)).toStdString(); }

    QTemporaryDir dir;
    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
    QByteArray home_, config_;
};

const std::vector<platform::FileFilter> kReportFilters = {
    {"Arkusz kalkulacyjny Excel", {"xlsx"}}, {"Dokument PDF", {"pdf"}}, {"Plik CSV", {"csv"}}};

}  // namespace

// The cancelled first dialog and the second both start in Backups, because nothing has been
// remembered yet. The third starts in the folder of the file picked by the second.
TEST_F(RememberedFolders, RestoreStartsInBackupsUntilAFolderIsChosen) {
    const std::vector<platform::FileFilter> db = {{"Baza danych", {"db"}}};
    const std::string backups = *app::app_folder() + "/Backups";
    std::filesystem::create_directories(backups);
    dialogs->answer.reset();
    EXPECT_FALSE(app::open_file_dialog(db, "restore_backup"));
    dialogs->answer = chosen("kopia.db");
    EXPECT_EQ(app::open_file_dialog(db, "restore_backup"), chosen("kopia.db"));
    (void)app::open_file_dialog(db, "restore_backup");
    ASSERT_EQ(dialogs->open_dirs.size(), 3u);
    EXPECT_EQ(dialogs->open_dirs[0], backups);  // cancelled: nothing remembered
    EXPECT_EQ(dialogs->open_dirs[1], backups);
    EXPECT_EQ(dialogs->open_dirs[2], dir.filePath("chosen").toStdString());
    // Each key keeps its own folder.
    EXPECT_EQ(app::load_settings().last_dirs.count("import_db"), 0u);
}

// The extension selects the filter by zero-based index: "pdf" gives 1, and an unlisted "odt" falls
// back to 0. A cancelled dialog remembers neither a folder nor a format.
TEST_F(RememberedFolders, SaveDialogPreselectsTheFilterOfTheExtensionAndRemembersTheReportFormat) {
    dialogs->answer.reset();
    EXPECT_FALSE(app::save_file_dialog("raport_1", kReportFilters, "pdf", "export_report"));
    EXPECT_FALSE(app::save_file_dialog("raport_1", kReportFilters, "odt", "export_report"));
    ASSERT_EQ(dialogs->save_requests.size(), 2u);
    EXPECT_EQ(dialogs->save_requests[0].filter_index, 1);  // zero-based: the second filter
    EXPECT_EQ(dialogs->save_requests[1].filter_index, 0);
    EXPECT_EQ(dialogs->save_requests[0].default_name, "raport_1");
    EXPECT_EQ(app::load_settings().last_dirs.count("export_report"), 0u);

    dialogs->answer = chosen("raport_1.csv");
    EXPECT_EQ(app::save_file_dialog("raport_1", kReportFilters, "pdf", "export_report"), chosen("raport_1.csv"));
    const auto s = app::load_settings();
    // The format follows the extension of the chosen file, "csv", not the "pdf" that was
    // preselected.
    EXPECT_EQ(s.last_report_format, "csv");
    EXPECT_EQ(s.last_dirs.at("export_report"), dir.filePath("chosen").toStdString());

    // Other save dialogs leave the report format alone.
    dialogs->answer = chosen("employees.csv.xlsx");
    // Only the export_report key updates the report format. A file ending in "xlsx" under
    // export_workers leaves "csv" in place.
    app::save_file_dialog("employees.csv", {{"Plik Oddzielany przecinkami", {"csv"}}}, "csv", "export_workers");
    EXPECT_EQ(app::load_settings().last_report_format, "csv");
}
