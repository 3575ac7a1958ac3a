// The program's report dialog with the real file dialog: what the dialog
// answers is what the remembered folder and report format are taken from.
#include "dialog_fixture.h"
#include "file_choices.h"
#include "settings/settings.h"

#include <QQmlComponent>

using namespace vurnal;
using namespace vurnal::test;

namespace {

// The program's dialogs, with a scripted user in front of them.
class UserAtDialogs final : public platform::FileDialogs {
public:
    // Stands in for the program's file dialogs: each request opens the real Qt Quick dialog, and
    // the current user script acts on it.
    explicit UserAtDialogs(QQmlEngine& engine) : engine_(engine) {}
    std::optional<std::string> open_file(const platform::OpenFileRequest& r) override {
        // user_acts sets shown once the dialog is on screen and cancels a dialog the script leaves
        // open.
        return platform::run_open_dialog(engine_, r, user_acts(user, &shown));
    }
    std::optional<std::string> save_file(const platform::SaveFileRequest& r) override {
        return platform::run_save_dialog(engine_, r, user_acts(user, &shown));
    }
    // Replaced between steps of a test, so that each dialog gets its own script.
    User user;
    bool shown = false;

private:
    QQmlEngine& engine_;
};

// A button in the window that asks for a file from within its click, as the
// program's handlers do.
class AskingButton final : public QObject {
    Q_OBJECT
public:
    // Builds a QML Button from inline source and puts it into the window. Its click runs the ask
    // function, so the dialog opens from inside a click handler, as it does in the program.
    AskingButton(QQmlEngine& engine, QQuickWindow& window, std::function<void()> ask) : ask_(std::move(ask)) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick.Controls\nButton { text: \"Eksportuj\"; width: 120; height: 40 }", QUrl());
        item_.reset(qobject_cast<QQuickItem*>(component.create()));
        item_->setParentItem(window.contentItem());
        connect(item_.get(), SIGNAL(clicked()), this, SLOT(clicked()));
    }
    QQuickItem* item() const { return item_.get(); }

private slots:
    void clicked() { ask_(); }

private:
    std::function<void()> ask_;
    // Owns the created button item, which goes away with this object.
    std::unique_ptr<QQuickItem> item_;
};

class ReportDialog : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        saved_home_ = qgetenv("HOME");
        saved_config_ = qgetenv("XDG_CONFIG_HOME");
        // HOME and XDG_CONFIG_HOME point into the temporary folder, so the Desktop and Documents
        // folders and the saved settings are all found there. Both are restored in TearDown.
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(".config").toUtf8());
        make({"Documents/Zenthrovak/", "Desktop/sub/"});
        // Program code that asks for a file now reaches the scripted dialogs. This is undone in
        // TearDown before the environment is restored.
        platform::set_file_dialogs(dialogs);
    }
    void TearDown() override {
        DialogTest::TearDown();
        platform::set_file_dialogs(nullptr);
        qputenv("HOME", saved_home_);
        qputenv("XDG_CONFIG_HOME", saved_config_);
    }

    std::shared_ptr<UserAtDialogs> dialogs = std::make_shared<UserAtDialogs>(engine);

private:
    QByteArray saved_home_, saved_config_;
};

}  // namespace

TEST_F(ReportDialog, RemembersTheFolderAndFormatOfTheChosenFile) {
    const std::vector<app::FileFilter> filters = {
        {"Arkusz kalkulacyjny Excel", {"xlsx"}}, {"Dokument PDF", {"pdf"}}, {"Plik CSV", {"csv"}}};
    dialogs->user = [](QQuickWindow& w) {
        // Only "sub" being listed shows that the dialog opened on the Desktop folder.
        expect_listing(w, {"sub"});
        enter_folder(w, "sub");
        type_name(w, "wynik");
        choose_filter(w, "Plik CSV (*.csv)");
        press_accept(w);
    };
    std::optional<std::string> chosen;
    AskingButton button(engine, window,
                        [&] { chosen = app::save_file_dialog("Raport_Jan", filters, "pdf", "export_report"); });
    click(window, button.item());
    EXPECT_TRUE(dialogs->shown);
    // The chosen CSV filter decides the extension added to the typed name "wynik".
    EXPECT_EQ(chosen, path("Desktop/sub/wynik.csv"));
    const app::Settings s = app::load_settings();
    EXPECT_EQ(s.last_report_format, "csv");
    // The folder is remembered under the key passed to save_file_dialog.
    EXPECT_EQ(s.last_dirs, (std::map<std::string, std::string>{{"export_report", path("Desktop/sub")}}));

    // The next report dialog starts in that folder with that format.
    dialogs->user = press_accept;
    EXPECT_EQ(app::save_file_dialog("Raport_Jan", filters, s.last_report_format, "export_report"),
              path("Desktop/sub/Raport_Jan.csv"));
}

TEST_F(ReportDialog, WithoutADesktopFolderItOpensOnDocuments) {
    // Without a Desktop folder, the dialog is expected to start in Documents, where only
    // "Zenthrovak" is listed.
    QDir(dir.filePath("Desktop")).removeRecursively();
    dialogs->user = [](QQuickWindow& w) {
        expect_listing(w, {"Zenthrovak"});
        type_name(w, "wynik");
        press_accept(w);
    };
    std::optional<std::string> chosen;
    AskingButton button(engine, window, [&] { chosen = app::save_file_dialog("Raport", {{"Plik CSV", {"csv"}}}, "csv", "export_report"); });
    click(window, button.item());
    EXPECT_TRUE(dialogs->shown);
    EXPECT_EQ(chosen, path("Documents/wynik.csv"));
}

#include "file_choices_dialog_test.moc"
