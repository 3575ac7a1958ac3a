/*
 * Runs the real Qt Quick file dialog, offscreen, with software rendering and Polish translations,
 * through run_save_dialog and run_open_dialog. Each case scripts a user with the driver's clicks
 * and keys and checks the path answered, relative to the fixture's temporary folder, or that there
 * is none. The save cases cover how the typed name, the chosen filter and the location bar form
 * the path, and the questions asked over an existing file or a missing folder. The open cases
 * cover filtering and choosing files. Two further cases check that a missing QML module or a
 * missing window is logged and answers nothing.
 */
#include "dialog_fixture.h"
#include "lang/qt_translations.h"
#include "platform/file_dialog.h"

#include <QGuiApplication>
#include <QLibraryInfo>

#include <optional>

using namespace vurnal::platform;
using namespace vurnal::test;

namespace {

// The save requests below pass "pdf" and 1 with these filters, and the dialog is expected to show
// "Dokument PDF (*.pdf)" first.
const std::vector<FileFilter> kReportFilters = {
    {"Arkusz kalkulacyjny Excel", {"xlsx"}}, {"Dokument PDF", {"pdf"}}, {"Plik CSV", {"csv"}}};

struct Case {
    const char* what;
    User user;
    // expect_answers compares the answer with this path joined to the temporary folder.
    std::optional<QString> chosen;  // relative to the starting folder; nullopt: no answer
};

// Types the name and accepts.
User typed(const QString& name) {
    // A step shared by many cases: replace the name in the box, then accept.
    return [name](QQuickWindow& w) {
        type_name(w, name);
        press_accept(w);
    };
}

using DialogModule = DialogTest;
using SaveDialog = DialogTest;
using OpenDialog = DialogTest;

}  // namespace

// The engine sees every installed QML module but the one Qt's own file dialog
// needs for its file list (runs first: a loaded module stays registered).
TEST_F(DialogModule, MissingIsLoggedAndAnswersNothing) {
    const QString installed = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    const QString hidden = QStringLiteral("Qt/labs/folderlistmodel");
    const QDir modules(dir.filePath("qml"));
    // Rebuilds the installed QML import tree out of symlinks, leaving out only the hidden module.
    // Folders on the way to it are made real and entered; everything else is linked whole. At the
    // top, "Qt" is entered and other modules are linked. In "Qt", "labs" is entered. In "Qt/labs",
    // "folderlistmodel" is skipped and its siblings are linked.
    std::function<void(const QString&)> mirror = [&](const QString& sub) {
        if (!sub.isEmpty()) modules.mkpath(sub);
        for (const QFileInfo& e : QDir(installed + '/' + sub).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString rel = sub.isEmpty() ? e.fileName() : sub + '/' + e.fileName();
            if (rel == hidden) continue;
            if (hidden.startsWith(rel + '/')) mirror(rel);
            else QFile::link(e.absoluteFilePath(), modules.filePath(rel));
        }
    };
    mirror(QString());
    // The engine now searches only the mirror, so the file dialog's list module cannot be found.
    engine.setImportPathList({modules.path()});

    LogLines log;
    bool shown = false;
    const SaveFileRequest request{"Raport_Jan", kReportFilters, "pdf", 1, folder()};
    // The dialog never reaches the screen, so the user script never runs.
    EXPECT_EQ(run_save_dialog(engine, request, user_acts(press_accept, &shown)), std::nullopt);
    EXPECT_FALSE(shown);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Nie można otworzyć okna wyboru pliku: ", 0), 0u) << lines[0];
    // The logged reason names the missing module, in any letter case.
    EXPECT_NE(QString::fromStdString(lines[0]).toLower().indexOf("folderlistmodel"), -1) << lines[0];
}

// Texts the dialog is expected to show. The two "missing" texts start with a line break because
// they follow the typed path.
const QString kReplaceTitle = "Potwierdź zapisanie jako";
const QString kReplaceText = "istniejacy.pdf już istnieje.\nCzy chcesz go zastąpić?";
const QString kMissingFolder = "\nŚcieżka nie istnieje.\nSprawdź ścieżkę i spróbuj ponownie.";
const QString kMissingFile = "\nNie można odnaleźć pliku.\nSprawdź, czy podano prawidłową nazwę pliku.";

// A path the location bar refuses: the dialog says why, over itself, and
// stays open once the user has read it.
static void location_refused(QQuickWindow& w, const QString& title, const std::string& typed, const QString& why) {
    const QString path = QString::fromStdString(typed);
    // The message shown is expected to be the typed path followed by the reason.
    type_location(w, path);
    expect_question(w, title, path + why);
    answer_question(w, "OK");
}

TEST_F(SaveDialog, AnswersTheNameInTheBoxWithTheChosenFiltersExtension) {
    make({"sub/archiwum/", "sub/b.pdf", "istniejacy.pdf"});
    const Case cases[] = {
        {"proposed name, preselected filter shown, Polish captions",
         [](QQuickWindow& w) {
             // The filter the request preselects is shown when the dialog opens.
             QQuickItem* box = filter_box(w);
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->property("currentText").toString(), "Dokument PDF (*.pdf)");
             expect_captions(w, {"Zapisz", "Anuluj"});
             // Qt's own captions in the program's language.
             for (const QString& caption : {QStringLiteral("Nazwa pliku"), QStringLiteral("Filtr")})
                 EXPECT_NE(wait_item(w, text_shown(caption)), nullptr) << caption.toStdString();
             press_accept(w);
         },
         "Raport_Jan.pdf"},
        {"typed name", typed("wynik"), "wynik.pdf"},
        {"typed name, Return",
         [](QQuickWindow& w) {
             type_name(w, "wynik");
             QTest::keyClick(&w, Qt::Key_Return);
         },
         "wynik.pdf"},
        {"full path into another folder, Return",
         [this](QQuickWindow& w) {
             // A full path typed into the name box saves into that folder without entering it
             // first.
             type_name(w, QString::fromStdString(path("sub/archiwum/wynik")));
             QTest::keyClick(&w, Qt::Key_Return);
         },
         "sub/archiwum/wynik.pdf"},
        {"own extension in another case", typed("wynik.PDF"), "wynik.PDF"},
        {"dot inside the name", typed("wynik v2.0"), "wynik v2.0.pdf"},
        {"characters with a meaning in URLs", typed("raport #3?%41"), "raport #3?%41.pdf"},
        {"other filter chosen",
         [](QQuickWindow& w) {
             // The chosen filter's extension replaces the preselected one for the typed name.
             choose_filter(w, "Plik CSV (*.csv)");
             type_name(w, "wynik");
             press_accept(w);
         },
         "wynik.csv"},
        {"subfolder entered",
         [](QQuickWindow& w) {
             expect_listing(w, {"istniejacy.pdf", "sub"});
             enter_folder(w, "sub");
             type_name(w, "wynik");
             press_accept(w);
         },
         "sub/wynik.pdf"},
        {"name typed, then a subfolder entered: the name is kept, not the folder's first entry",
         [](QQuickWindow& w) {
             type_name(w, "wynik");
             enter_folder(w, "sub");
             expect_listing(w, {"archiwum", "b.pdf"});
             press_accept(w);
         },
         "sub/wynik.pdf"},
        {"subfolder name typed: entered, the box emptied",
         [](QQuickWindow& w) {
             // Accepting a name that is an existing folder enters that folder and empties the box,
             // instead of answering it.
             type_name(w, "sub");
             press_accept(w);
             expect_listing(w, {"archiwum", "b.pdf"});
             EXPECT_EQ(name_in_box(w), "");
             type_name(w, "wynik");
             press_accept(w);
         },
         "sub/wynik.pdf"},
        {"typed into an existing subfolder", typed("sub/wynik"), "sub/wynik.pdf"},
        {"typed into a missing folder: told so, the dialog stays open",
         [this](QQuickWindow& w) {
             // The path shown in the error already carries the added ".pdf", while the box keeps
             // what was typed.
             type_name(w, "brak/wynik");
             press_accept(w);
             expect_question(w, "Zapisz jako",
                             QString::fromStdString(path("brak/wynik.pdf")) +
                                 "\nŚcieżka nie istnieje.\nSprawdź ścieżkę i spróbuj ponownie.");
             answer_question(w, "OK");
             EXPECT_EQ(name_in_box(w), "brak/wynik");
             press_cancel(w);
         },
         std::nullopt},
        {"existing file replaced",
         [](QQuickWindow& w) {
             type_name(w, "istniejacy");
             press_accept(w);
             expect_question(w, kReplaceTitle, kReplaceText);
             answer_question(w, "Tak");
         },
         "istniejacy.pdf"},
        {"existing file kept: back in the dialog, another name taken",
         [](QQuickWindow& w) {
             type_name(w, "istniejacy");
             press_accept(w);
             answer_question(w, "Nie");
             EXPECT_EQ(name_in_box(w), "istniejacy");
             type_name(w, "nowy");
             press_accept(w);
         },
         "nowy.pdf"},
        {"existing file chosen in the list, Escape, asked again and replaced",
         [](QQuickWindow& w) {
             click(w, list_entry(w, "istniejacy.pdf"));
             press_accept(w);
             expect_question(w, kReplaceTitle, kReplaceText);
             QTest::keyClick(&w, Qt::Key_Escape);
             EXPECT_TRUE(QTest::qWaitFor([&] { return find_item(w.contentItem(), text_shown(kReplaceText)) == nullptr; }));
             press_accept(w);
             expect_question(w, kReplaceTitle, kReplaceText);
             answer_question(w, "Tak");
         },
         "istniejacy.pdf"},
        {"cancelled",
         [](QQuickWindow& w) {
             type_name(w, "wynik");
             press_cancel(w);
         },
         std::nullopt},
    };
    // Each case opens a fresh dialog with the same request, starting in the temporary folder.
    expect_answers(cases, [this](const DialogShown& user) {
        return run_save_dialog(engine, SaveFileRequest{"Raport_Jan", kReportFilters, "pdf", 1, folder()}, user);
    });
}

TEST_F(SaveDialog, ProposedNameWithItsExtensionIsKept) {
    bool shown = false;
    // The proposed name already ends in the filter's extension, so accepting it unchanged answers
    // "vurnal.log", not "vurnal.log.log".
    const SaveFileRequest request{"vurnal.log", {{"Plik logów", {"log"}}}, "log", 0, folder()};
    EXPECT_EQ(run_save_dialog(engine, request, user_acts(press_accept, &shown)), path("vurnal.log"));
    EXPECT_TRUE(shown);
}

// The dialog opens with the keyboard in the name box and the proposed name
// selected up to its extension: what is typed replaces the name.
TEST_F(SaveDialog, OpensWithTheNameSelectedForTyping) {
    // Pairs of a proposed name and the text expected to be selected: the extension is left out of
    // the selection, so typing replaces only the name and ".log" is added back, giving "wynik.log"
    // in both cases.
    const std::pair<const char*, const char*> cases[] = {{"Raport_Jan", "Raport_Jan"}, {"vurnal.log", "vurnal"}};
    for (const auto& [proposed, selected] : cases) {
        SCOPED_TRACE(proposed);
        bool shown = false;
        const auto user = [selected = QString::fromUtf8(selected)](QQuickWindow& w) {
            QQuickItem* box = wait_item(w, named(QStringLiteral("fileNameTextField")));
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasActiveFocus(); }));
            EXPECT_EQ(box->property("selectedText").toString(), selected);
            for (QChar c : QStringLiteral("wynik")) QTest::keyClick(&w, c.toLatin1());
            QTest::keyClick(&w, Qt::Key_Return);
        };
        const std::vector<FileFilter> filters = {{"Plik logów", {"log"}}, {"Dokument PDF", {"pdf"}}};
        const SaveFileRequest request{proposed, filters, "log", 0, folder()};
        EXPECT_EQ(run_save_dialog(engine, request, user_acts(user, &shown)), path("wynik.log"));
        EXPECT_TRUE(shown);
    }
}

// A path typed into the location bar (Ctrl+L) and confirmed with Return: a
// file is answered as it names it, a folder is entered, a missing folder is
// refused in the dialog.
TEST_F(SaveDialog, LocationBarPathIsTheFileItNames) {
    make({"sub/archiwum/", "sub/b.pdf"});
    const Case cases[] = {
        {"new file in another folder",
         [this](QQuickWindow& w) { type_location(w, QString::fromStdString(path("sub/archiwum/wynik.pdf"))); },
         "sub/archiwum/wynik.pdf"},
        {"without its extension", [this](QQuickWindow& w) { type_location(w, QString::fromStdString(path("sub/wynik"))); },
         "sub/wynik.pdf"},
        {"existing file: asked, replaced",
         [this](QQuickWindow& w) {
             type_location(w, QString::fromStdString(path("sub/b.pdf")));
             expect_question(w, kReplaceTitle, "b.pdf już istnieje.\nCzy chcesz go zastąpić?");
             answer_question(w, "Tak");
         },
         "sub/b.pdf"},
        {"folder: entered, the proposed name kept",
         [this](QQuickWindow& w) {
             // A path to an existing folder enters it and keeps the proposed name in the box.
             type_location(w, QString::fromStdString(path("sub/archiwum")));
             EXPECT_TRUE(lists_folder(w, QString::fromStdString(path("sub/archiwum"))));
             EXPECT_EQ(name_in_box(w), "Raport_Jan");
             press_accept(w);
         },
         "sub/archiwum/Raport_Jan.pdf"},
        {"relative to the folder shown", [](QQuickWindow& w) { type_location(w, "sub/wynik.pdf"); }, "sub/wynik.pdf"},
        {"missing folder: told in the dialog, which stays open",
         [this](QQuickWindow& w) {
             location_refused(w, "Zapisz jako", path("brak/wynik.pdf"), kMissingFolder);
             // After the refusal, the dialog still lists the starting folder and the keyboard
             // returns to the name box.
             EXPECT_TRUE(lists_folder(w, dir.path()));
             QQuickItem* box = wait_item(w, named(QStringLiteral("fileNameTextField")));
             EXPECT_TRUE(QTest::qWaitFor([box] { return box != nullptr && box->hasActiveFocus(); }));
             press_cancel(w);
         },
         std::nullopt},
    };
    expect_answers(cases, [this](const DialogShown& user) {
        return run_save_dialog(engine, SaveFileRequest{"Raport_Jan", kReportFilters, "pdf", 1, folder()}, user);
    });
}

TEST_F(OpenDialog, AnswersTheExistingFileChosenInTheList) {
    // The image filter is expected to hide b.txt and to show LOGO.PNG, so extensions are matched
    // regardless of letter case.
    make({"a.png", "b.txt", "c.jpg", "LOGO.PNG", "sub/d.png"});
    const Case cases[] = {
        {"file in the starting folder, Polish captions",
         [](QQuickWindow& w) {
             expect_listing(w, {"a.png", "c.jpg", "LOGO.PNG", "sub"});
             expect_captions(w, {"Otwórz", "Anuluj"});
             click(w, list_entry(w, "c.jpg"));
             press_accept(w);
         },
         "c.jpg"},
        {"extension in upper case",
         [](QQuickWindow& w) {
             expect_listing(w, {"a.png", "c.jpg", "LOGO.PNG", "sub"});
             click(w, list_entry(w, "LOGO.PNG"));
             press_accept(w);
         },
         "LOGO.PNG"},
        {"file in a subfolder",
         [](QQuickWindow& w) {
             expect_listing(w, {"a.png", "c.jpg", "LOGO.PNG", "sub"});
             enter_folder(w, "sub");
             expect_listing(w, {"d.png"});
             click(w, list_entry(w, "d.png"));
             press_accept(w);
         },
         "sub/d.png"},
        {"cancelled",
         [](QQuickWindow& w) {
             expect_listing(w, {"a.png", "c.jpg", "LOGO.PNG", "sub"});
             click(w, list_entry(w, "a.png"));
             press_cancel(w);
         },
         std::nullopt},
    };
    expect_answers(cases, [this](const DialogShown& user) {
        return run_open_dialog(engine, OpenFileRequest{{{"Obrazy", {"png", "jpg", "jpeg"}}}, folder()}, user);
    });
}

TEST_F(OpenDialog, LocationBarPathIsTheFileItNames) {
    make({"a.png", "sub/d.png"});
    const Case cases[] = {
        {"existing file", [this](QQuickWindow& w) { type_location(w, QString::fromStdString(path("sub/d.png"))); },
         "sub/d.png"},
        {"folder: entered",
         [this](QQuickWindow& w) {
             type_location(w, QString::fromStdString(path("sub")));
             expect_listing(w, {"d.png"});
             click(w, list_entry(w, "d.png"));
             press_accept(w);
         },
         "sub/d.png"},
        {"missing file: told in the dialog, which stays open",
         [this](QQuickWindow& w) {
             // After a refused location, the list can still be used to choose a file.
             location_refused(w, "Otwórz", path("sub/brak.png"), kMissingFile);
             click(w, list_entry(w, "a.png"));
             press_accept(w);
         },
         "a.png"},
        {"missing folder: told in the dialog",
         [this](QQuickWindow& w) {
             location_refused(w, "Otwórz", path("brak/d.png"), kMissingFolder);
             press_cancel(w);
         },
         std::nullopt},
    };
    expect_answers(cases, [this](const DialogShown& user) {
        return run_open_dialog(engine, OpenFileRequest{{{"Obrazy", {"png", "jpg", "jpeg"}}}, folder()}, user);
    });
}

// The control that opened the dialog has the keyboard again once it closes,
// whether a file was chosen or not.
TEST_F(OpenDialog, ClosingGivesTheKeyboardBackToTheOpener) {
    make({"a.png"});
    // A focusable item in the window plays the control that opened the dialog.
    QQuickItem opener(window.contentItem());
    opener.setSize({100, 30});
    opener.setActiveFocusOnTab(true);
    const std::pair<const char*, User> closings[] = {
        {"cancelled", [](QQuickWindow& w) { press_cancel(w); }},
        {"escape", [](QQuickWindow& w) {
             expect_listing(w, {"a.png"});
             QTest::keyClick(&w, Qt::Key_Escape);
         }},
        {"chosen", [](QQuickWindow& w) {
             expect_listing(w, {"a.png"});
             click(w, list_entry(w, "a.png"));
             press_accept(w);
         }},
    };
    for (const auto& [what, user] : closings) {
        SCOPED_TRACE(what);
        // Focus is given back to the opener before each round, so each closing is checked on its
        // own.
        opener.forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(opener.hasActiveFocus());
        bool shown = false;
        run_open_dialog(engine, OpenFileRequest{{{"Obrazy", {"png"}}}, folder()}, user_acts(user, &shown));
        EXPECT_TRUE(shown);
        // On failure, the message names the item that holds the focus instead.
        EXPECT_TRUE(QTest::qWaitFor([&] { return opener.hasActiveFocus(); }, 1000))
            << (window.activeFocusItem() ? window.activeFocusItem()->metaObject()->className() : "nothing");
    }
}

TEST(FileDialogWithoutWindow, IsLoggedAndAnswersNothing) {
    LogLines log;
    // Without a fixture, no program window exists, so the request is expected to be logged and
    // answered with nothing.
    EXPECT_EQ(make_qt_file_dialogs()->open_file({{{"Firmware", {"bin"}}}, std::nullopt}), std::nullopt);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Nie można otworzyć okna wyboru pliku: brak okna programu"});
}

int main(int argc, char** argv) {
    // The offscreen platform and the software backend must be set before QGuiApplication is
    // created, because Qt picks them when it starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // Qt's own captions, such as "Nazwa pliku" and "Filtr", are expected in Polish by the tests
    // above.
    vurnal::app::use_language_for_qt("pl");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
