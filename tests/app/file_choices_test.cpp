/*
 * Tests the file-dialog helpers: the folder each dialog opens in, the folders remembered per key
 * in the settings, the report format taken from a saved name, and saving the window size and PDF
 * margins. The fixture points HOME and XDG_CONFIG_HOME at a temporary folder so that settings and
 * folder lookups stay inside it. It also installs ScriptedDialogs in place of real dialogs.
 */
#include "file_choices.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

using namespace vurnal::app;
using vurnal::platform::OpenFileRequest;
using vurnal::platform::SaveFileRequest;
using vurnal::test::EnvGuard;
using vurnal::test::TempDir;

namespace {

// Answers dialogs from a queue and remembers what they were asked.
class ScriptedDialogs final : public vurnal::platform::FileDialogs {
public:
    // Each request is recorded before the next queued answer is given; an empty queue answers
    // nullopt, the same as a cancelled dialog.
    std::optional<std::string> open_file(const OpenFileRequest& r) override {
        opened.push_back(r);
        return next();
    }
    std::optional<std::string> save_file(const SaveFileRequest& r) override {
        saved.push_back(r);
        return next();
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<OpenFileRequest> opened;
    std::vector<SaveFileRequest> saved;

private:
    std::optional<std::string> next() {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// home is declared before the two guards, so it already exists when their initialisers take its
// path.
class FileChoices : public ::testing::Test {
protected:
    FileChoices()
        : home_("HOME", home.str()), config_("XDG_CONFIG_HOME", home.str(".config")),
          dialogs(std::make_shared<ScriptedDialogs>()) {
        vurnal::platform::set_file_dialogs(dialogs);
        std::filesystem::create_directories(home.str("Documents/Zenthrovak"));
    }
    // The dialogs installed for the test are cleared when it ends.
    ~FileChoices() override { vurnal::platform::set_file_dialogs(nullptr); }

    TempDir home;
    EnvGuard home_, config_;
    std::shared_ptr<ScriptedDialogs> dialogs;
};

}  // namespace

// restore_backup prefers the backups folder and import_db the desktop. A chosen file stores its
// folder under the dialog's key, and a cancelled dialog keeps it. A key that only starts with the
// same text is not affected.
TEST_F(FileChoices, InitialFolderIsRememberedPerKey) {
    for (const char* dir : {"Documents/Zenthrovak/Backups", "Desktop", "in"})
        std::filesystem::create_directories(home.str(dir));
    EXPECT_EQ(initial_dir_for("restore_backup"), home.str("Documents/Zenthrovak/Backups"));
    EXPECT_EQ(initial_dir_for("import_db"), home.str("Desktop"));

    dialogs->answers = {home.str("in/workers.csv"), std::nullopt};
    EXPECT_EQ(open_file_dialog({{"CSV", {"csv"}}}, "import_workers"), home.str("in/workers.csv"));
    EXPECT_EQ(open_file_dialog({{"CSV", {"csv"}}}, "import_workers"), std::nullopt);  // cancelled
    ASSERT_EQ(dialogs->opened.size(), 2u);
    EXPECT_EQ(dialogs->opened[0].initial_dir, home.str("Desktop"));
    EXPECT_EQ(dialogs->opened[1].initial_dir, home.str("in"));
    EXPECT_EQ(initial_dir_for("import_workers_old"), home.str("Desktop"));
    EXPECT_EQ(load_settings().last_dirs, (std::map<std::string, std::string>{{"import_workers", home.str("in")}}));
}

// A remembered folder that no longer exists is ignored. Without a desktop, Documents is used, and
// restore_backup uses its program folder inside Documents. A desktop named in user-dirs.dirs with
// $HOME is found. With neither, home itself is used.
TEST_F(FileChoices, InitialFolderIsOneThatExists) {
    namespace fs = std::filesystem;
    ASSERT_FALSE(update_settings([&](Settings& s) { s.last_dirs["import_db"] = home.str("gone"); }));
    // No Desktop, no Backups: the remembered folder is gone too.
    EXPECT_EQ(initial_dir_for("import_db"), home.str("Documents"));
    EXPECT_EQ(initial_dir_for("export_report"), home.str("Documents"));
    EXPECT_EQ(initial_dir_for("restore_backup"), home.str("Documents/Zenthrovak"));
    // A localised desktop folder named in the user's folder list.
    fs::create_directories(home.str(".config"));
    fs::create_directories(home.str("Pulpit"));
    std::ofstream(home.str(".config/user-dirs.dirs")) << "XDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n";
    EXPECT_EQ(initial_dir_for("export_report"), home.str("Pulpit"));
    // Neither Documents nor a desktop: home.
    fs::remove_all(home.str("Documents"));
    fs::remove_all(home.str("Pulpit"));
    EXPECT_EQ(initial_dir_for("export_report"), home.str());
    EXPECT_EQ(initial_dir_for("restore_backup"), home.str());
}

// The default extension selects its filter (pdf gives index 1) and an unknown one gives 0. The
// format is stored as the chosen name's extension is typed, here upper case. A name with no
// extension leaves it. export_db still stores its folder.
TEST_F(FileChoices, ReportDialogStoresTheExtensionAsTyped) {
    const std::vector<FileFilter> filters = {{"Excel", {"xlsx"}}, {"PDF", {"pdf"}}, {"CSV", {"csv"}}};
    dialogs->answers = {home.str("out/raport.PDF"), home.str("out/raport"), home.str("db/VURNAL.csv")};
    EXPECT_TRUE(save_file_dialog("raport_Jan", filters, "pdf", "export_report"));
    EXPECT_EQ(dialogs->saved[0].filter_index, 1);
    EXPECT_EQ(dialogs->saved[0].default_name, "raport_Jan");
    EXPECT_EQ(load_settings().last_report_format, "PDF");

    EXPECT_TRUE(save_file_dialog("raport_Jan", filters, "txt", "export_report"));
    EXPECT_EQ(dialogs->saved[1].filter_index, 0);
    EXPECT_EQ(load_settings().last_report_format, "PDF");  // no extension: unchanged

    EXPECT_TRUE(save_file_dialog("VURNAL.db", {{"Baza", {"db"}}}, "db", "export_db"));
    EXPECT_EQ(load_settings().last_report_format, "PDF");  // other keys never touch it
    EXPECT_EQ(load_settings().last_dirs.at("export_db"), home.str("db"));
}

// A maximised save sets only the flag and keeps the last normal size, 1200 by 700. Saving margins,
// in the order left, right, top and bottom, keeps the flag too.
TEST_F(FileChoices, WindowSizeIsKeptWhileMaximised) {
    save_window_size({false, 1200, 700});
    save_window_size({true, 1920, 1040});
    const Settings s = load_settings();
    EXPECT_TRUE(s.window_maximized);
    EXPECT_EQ(s.window_width, 1200u);
    EXPECT_EQ(s.window_height, 700u);

    save_pdf_margins(1, 2, 3, 4);
    const Settings m = load_settings();
    EXPECT_EQ(std::vector<int32_t>({m.pdf_margin_left, m.pdf_margin_right, m.pdf_margin_top, m.pdf_margin_bottom}),
              std::vector<int32_t>({1, 2, 3, 4}));
    EXPECT_TRUE(m.window_maximized);
}
