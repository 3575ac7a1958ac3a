// The settings form's handlers against a real settings.json in a temporary
// HOME, with the database channel recorded.
#include "settings_test_support.h"

#include "common/process_values.h"
#include "handlers/db_sink.h"
#include "handlers/settings_handlers.h"
#include "handlers/settings_text_filters.h"
#include "settings_state.h"
#include "ui_globals.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "../common/small_disk.h"

namespace vurnal::handlers {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Converts the UTF-8 bytes of the case table to a QString, so a Polish letter or a four-byte emoji
// reaches the filter as one character rather than as raw bytes.
QString u(const char* s) { return QString::fromUtf8(s); }

// One row of the filter table: a label printed when the row fails, the filter under test, its
// input, the character limit passed to it and the expected result.
struct FilterCase {
    const char* what;
    QString (*filter)(const QString&, int);
    std::string in;
    int limit;
    std::string out;
};

TEST(SettingsTextFilters, KeepOnlyTheirCharactersUpToTheLimit) {
    const std::string sixty_allowed(60, 'a');
    // Tab and emoji are both dropped by keep_name_chars and do not use up the limit: 47 'b' plus
    // "c" reach 48, so only "d" is cut.
    const std::string with_skipped = "\t" + std::string(47, 'b') + "\xF0\x9F\x98\x80" + "cd";  // tab, emoji
    const FilterCase cases[] = {
        {"name drops the comma", keep_name_chars, "Firma, Handel & Spółka (PL)", 48, "Firma Handel & Spółka (PL)"},
        {"name keeps its punctuation", keep_name_chars, "A-B/C&D_E+F\"G'H@I(J) K.L?M#N%O!", 48,
         "A-B/C&D_E+F\"G'H@I(J) K.L?M#N%O!"},
        {"name keeps other scripts and number forms", keep_name_chars, "Żółw² Ⅻ Δ", 48, "Żółw² Ⅻ Δ"},
        {"name keeps 48 of 60", keep_name_chars, sixty_allowed, 48, std::string(48, 'a')},
        {"skipped characters do not count", keep_name_chars, with_skipped, 48, std::string(47, 'b') + "c"},
        {"address unchanged", keep_address_chars, "ul. Długa 5/7, 30-001 Kraków", 48, "ul. Długa 5/7, 30-001 Kraków"},
        {"address drops the number sign", keep_address_chars, "Plac #1", 48, "Plac 1"},
        {"address drops name-only signs", keep_address_chars, "a_b+c@d?e%f!g", 48, "abcdefg"},
        {"digits of a tax number", keep_digits, "PL 111-222-33-44", 10, "1112223344"},
        {"digits only ASCII, at most the limit", keep_digits, "١٢٣ 123456789012", 10, "1234567890"},
        {"first characters unchanged", take_chars, "PL 111-222-33-44", 32, "PL 111-222-33-44"},
        {"first 32 of 40", take_chars, "0123456789012345678901234567890123456789", 32,
         "01234567890123456789012345678901"},
        {"counts characters, not UTF-16 units", take_chars, "\xF0\x9F\x98\x80\xF0\x9F\x98\x81x", 2,
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x81"},
    };
    // Each row runs on its own, and a failing row names itself through its label.
    for (const auto& c : cases) EXPECT_EQ(c.filter(u(c.in.c_str()), c.limit), u(c.out.c_str())) << c.what;
}

class SettingsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty application folder under a temporary HOME, so every test starts without
        // settings.json; the missing-file test asserts exactly that.
        folder = fresh_app_folder();
        ASSERT_TRUE(lang.isValid());
        // Two language files; sorted by code, "en" gets index 0 and "pl" index 1, which the
        // language tests rely on.
        write_file(fs::path(lang.path().toStdString()) / "pl.json",
                   R"({"language_name":"Polski","btn_add":"Dodaj"})");
        write_file(fs::path(lang.path().toStdString()) / "en.json",
                   R"({"language_name":"English","btn_add":"Add"})");
        // The form starts at name order 0, so a test that sets 1 expects exactly one SetNameOrder,
        // and a test that leaves it expects none.
        w.settings().set_name_order(0);
        // The handlers send database commands through tx; the member keeps them alive for the
        // whole test.
        handlers = connect_settings_handlers(w.globals, w.window, tx, lang.path().toStdString());
    }

    // Every command sent so far.
    std::vector<db::DbCommand> sent() {
        // Drains the channel without waiting, so a second call returns only commands sent after
        // the first.
        std::vector<db::DbCommand> out;
        while (auto c = rx.try_recv()) out.push_back(std::move(*c));
        return out;
    }

    fs::path folder;
    QTemporaryDir lang;
    SettingsWindow w;
    // tx and rx refer into this pair; replacing rx, as the closed-channel test does, drops the
    // worker's end.
    std::pair<Sender<db::DbCommand>, Receiver<db::DbCommand>> channel = make_channel<db::DbCommand>();
    Sender<db::DbCommand>& tx = channel.first;
    Receiver<db::DbCommand>& rx = channel.second;
    std::shared_ptr<SettingsHandlers> handlers;
};

TEST_F(SettingsFormTest, SaveStoresTheFilteredFormAndKeepsOtherKeys) {
    // Keys the form does not own are written first, so the save below must carry them over;
    // ASSERT_FALSE expects save_settings to report no error.
    app::Settings before = app::load_settings();
    before.pdf_margin_left = 17;
    before.ui_scale_percent = 120;
    before.last_dirs["export_db"] = "/data";
    before.language = "pl";
    ASSERT_FALSE(app::save_settings(before));

    auto& st = w.settings();
    st.set_company_name(u("Firma, Handel & Spółka (PL)"));
    st.set_company_addr(u("Plac #1"));
    st.set_company_addr2(u("ul. Długa 5/7, 30-001 Kraków"));
    st.set_identifier_type(1);
    st.set_company_tin(u("PL 111-222-33-44"));
    st.set_company_logo(u("company_image.png"));
    st.set_work_time(u("7.5"));
    st.set_break_time(30);
    st.set_count_break(false);
    st.set_max_break_warning(90);
    st.set_min_break_time(9);
    st.set_date_format(2);
    st.set_name_order(1);
    st.set_language_index(0);  // "en" sorts before "pl"
    st.set_auto_backup_mode(2);
    st.set_backup_before_import(false);
    st.set_auto_update(false);
    st.set_time_sync_mode(2);  // any choice above 0 stores 1
    st.set_auto_sync_usb(1);   // choice 1: no automatic USB sync
    // The process values start opposite to what the form implies, so the checks after the save
    // prove the save updated them.
    process_values().auto_sync_usb = true;
    process_values().time_sync_mode = false;

    // The signal is handled on this thread, so the file and the process values are already updated
    // when the next line runs.
    Q_EMIT st.save_settings();

    const app::Settings s = app::load_settings();
    EXPECT_EQ(s.company_name, "Firma Handel & Spółka (PL)");
    EXPECT_EQ(s.company_addr, "Plac 1");
    EXPECT_EQ(s.company_addr2, "ul. Długa 5/7, 30-001 Kraków");
    // Identifier type 1 keeps ASCII digits only, up to 10: "PL 111-222-33-44" becomes
    // "1112223344".
    EXPECT_EQ(s.company_tin, "1112223344");
    EXPECT_EQ(s.company_logo, "company_image.png");
    EXPECT_EQ(s.work_time, "7.5");
    EXPECT_EQ(s.break_time, 30);
    EXPECT_FALSE(s.count_break);
    EXPECT_EQ(s.max_break_warning, 90);
    EXPECT_EQ(s.min_break_time, 9);
    EXPECT_EQ(s.date_format, 2);
    EXPECT_EQ(s.name_order, 1);
    EXPECT_EQ(s.language, "en");
    EXPECT_EQ(s.auto_backup_mode, 2);
    EXPECT_FALSE(s.backup_before_import);
    EXPECT_FALSE(s.auto_update);
    EXPECT_EQ(s.time_sync_mode, 1);
    EXPECT_FALSE(s.auto_sync_usb);
    // Keys the form does not own stay as they were.
    EXPECT_EQ(s.pdf_margin_left, 17);
    EXPECT_EQ(s.ui_scale_percent, 120);
    EXPECT_EQ(s.last_dirs.at("export_db"), "/data");

    // The form shows what is stored.
    EXPECT_EQ(st.company_name(), u("Firma Handel & Spółka (PL)"));
    EXPECT_EQ(st.company_addr(), u("Plac 1"));
    EXPECT_EQ(st.company_tin(), u("1112223344"));

    EXPECT_TRUE(process_values().time_sync_mode.load());
    EXPECT_FALSE(process_values().auto_sync_usb.load());
    EXPECT_EQ(process_values().date_format.load(), 2);

    // Of all the changed fields only the name order produces a database command.
    const auto cmds = sent();
    ASSERT_EQ(cmds.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<db::SetNameOrder>(cmds[0]));
    EXPECT_EQ(std::get<db::SetNameOrder>(cmds[0]).name_order, 1);
}

// With identifier type 0 the text is not reduced to digits; only the first 32 characters survive.
TEST_F(SettingsFormTest, TaxTextOfAnyOtherTypeKeepsItsFirst32Characters) {
    auto& st = w.settings();
    st.set_identifier_type(0);
    st.set_company_tin(u("PL 111-222-33-44"));
    Q_EMIT st.save_settings();
    EXPECT_EQ(app::load_settings().company_tin, "PL 111-222-33-44");
    st.set_company_tin(u("0123456789012345678901234567890123456789"));
    Q_EMIT st.save_settings();
    EXPECT_EQ(app::load_settings().company_tin, "01234567890123456789012345678901");
}

TEST_F(SettingsFormTest, UnchangedKeystrokeWritesNothingAndSendsNothing) {
    auto& st = w.settings();
    st.set_company_name(u("Firma"));
    Q_EMIT st.save_settings();
    ASSERT_EQ(app::load_settings().company_name, "Firma");
    EXPECT_TRUE(sent().empty()) << "the name order did not change";

    // A second name for the file: a rewrite (temporary file + rename) replaces
    // the file, and the two names stop being the same file.
    const fs::path witness = folder / "witness";
    // A hard link to the current file: replacing settings.json by rename leaves the witness on the
    // old file, so equivalent() tells whether a rewrite happened.
    fs::create_hard_link(settings_file(), witness);

    st.set_company_name(u("Firma,"));  // the comma is dropped: nothing changes
    Q_EMIT st.save_settings();
    EXPECT_EQ(st.company_name(), u("Firma"));
    // The filtered name equals the stored one, so the save must not touch the file.
    EXPECT_TRUE(fs::equivalent(settings_file(), witness)) << "settings.json was rewritten";

    st.set_company_name(u("Firma X"));
    Q_EMIT st.save_settings();
    // A real change does rewrite the file, yet sends nothing because the name order stayed 0.
    EXPECT_FALSE(fs::equivalent(settings_file(), witness));
    EXPECT_EQ(app::load_settings().company_name, "Firma X");
    EXPECT_TRUE(sent().empty());

    // A changed name order is sent once, however many saves follow.
    st.set_name_order(1);
    // The second save finds the order already sent and sends nothing more.
    Q_EMIT st.save_settings();
    Q_EMIT st.save_settings();
    const auto cmds = sent();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(std::get<db::SetNameOrder>(cmds[0]).name_order, 1);
}

TEST_F(SettingsFormTest, MissingFileIsWrittenEvenWhenTheFormMatchesTheDefaults) {
    ASSERT_FALSE(fs::exists(settings_file()));
    // The form as start-up fills it from the defaults that load_settings returns without a file.
    const app::Settings d = app::load_settings();
    // Fills the form from the defaults that load_settings returns when no file exists, mapping the
    // default language to its index.
    app::copy_settings_to_global(w.settings(), d);
    w.settings().set_language_index(d.language == "en" ? 0 : 1);
    Q_EMIT w.settings().save_settings();
    ASSERT_TRUE(fs::exists(settings_file()));
    // Even with no field differing from the defaults, the file is created and reads back equal to
    // them.
    EXPECT_EQ(app::load_settings(), d);
}

TEST_F(SettingsFormTest, FailedWriteIsLoggedAndTheRestStillHappens) {
    // settings.json cannot be replaced: its temporary name is taken by a folder.
    fs::create_directories(folder / "settings.json.part");
    LogCapture log;
    auto& st = w.settings();
    st.set_company_name(u("Nowa"));
    st.set_name_order(1);
    st.set_date_format(1);
    // Reset so the check below shows the date format is applied despite the failed write.
    process_values().date_format = 0;
    Q_EMIT st.save_settings();

    // Exactly one line with this prefix is logged for the failed write.
    EXPECT_EQ(log.count_starting("Błąd zapisu ustawień: "), 1u);
    EXPECT_EQ(process_values().date_format.load(), 1);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(st.company_name(), u("Nowa")) << "the form is not reverted";
}

TEST_F(SettingsFormTest, SetNameOrderThatCannotBeSentIsLoggedAndRetried) {
    LogCapture log;
    // Assigning a default Receiver drops the worker's end, so sending on tx fails with a
    // closed-channel error.
    rx = Receiver<db::DbCommand>();  // the worker is gone
    auto& st = w.settings();
    st.set_name_order(1);
    Q_EMIT st.save_settings();
    EXPECT_TRUE(log.has("Błąd wysyłania SetNameOrder: sending on a closed channel"));
    Q_EMIT st.save_settings();
    // A send that failed is not recorded as sent, so each later save tries again while the file
    // still stores order 1.
    EXPECT_EQ(log.count_starting("Błąd wysyłania SetNameOrder: "), 2u) << "an unsent order is tried again";
    EXPECT_EQ(app::load_settings().name_order, 1);
}

TEST_F(SettingsFormTest, LanguageChangeLoadsTextsAndStoresTheFormUnfiltered) {
    app::Settings before = app::load_settings();
    // The stored sync keys are set opposite to what the form holds, to show the language change
    // leaves them alone.
    before.time_sync_mode = 0;
    before.auto_sync_usb = true;
    ASSERT_FALSE(app::save_settings(before));

    auto& st = w.settings();
    st.set_company_name(u("Firma, z przecinkiem"));
    st.set_time_sync_mode(1);
    st.set_auto_sync_usb(1);
    // change_language stores the form as typed, with the comma kept, unlike save_settings, which
    // filters it.
    Q_EMIT st.change_language(0);

    EXPECT_EQ(w.globals.ui_texts()->property("btn_add").toString(), u("Add"));
    EXPECT_EQ(st.language_index(), 0);
    const app::Settings s = app::load_settings();
    EXPECT_EQ(s.language, "en");
    EXPECT_EQ(s.company_name, "Firma, z przecinkiem");
    EXPECT_EQ(s.time_sync_mode, 0) << "the language change keeps the stored sync keys";
    EXPECT_TRUE(s.auto_sync_usb);
    EXPECT_TRUE(sent().empty());

    // Outside the list: Polish is loaded and stored, the raw index is kept.
    for (int index : {-1, 2}) {
        // An index of -1 or 2 lies outside the two languages: Polish texts are loaded and "pl"
        // stored, while the form keeps the raw index.
        Q_EMIT st.change_language(index);
        EXPECT_EQ(w.globals.ui_texts()->property("btn_add").toString(), u("Dodaj"));
        EXPECT_EQ(st.language_index(), index);
        EXPECT_EQ(app::load_settings().language, "pl");
    }
    // The save maps an index outside the list to "pl" as well.
    st.set_language_index(-1);
    Q_EMIT st.save_settings();
    EXPECT_EQ(app::load_settings().language, "pl");
}

TEST_F(SettingsFormTest, UiScaleIsRoundedAppliedAndStored) {
    w.root.create();  // the scale needs the native window's DPI
    // Pairs of requested and expected percent: steps of 10 between 70 and 150, with a half rounded
    // up (75 to 80, 145 to 150) and values outside clamped.
    const std::pair<int, int> cases[] = {{10, 70}, {74, 70}, {75, 80}, {145, 150}, {151, 150}, {130, 130}};
    for (auto [in, out] : cases) {
        Q_EMIT w.settings().set_ui_scale(in);
        EXPECT_EQ(w.settings().ui_scale_percent(), out) << in;
        EXPECT_EQ(app::load_settings().ui_scale_percent, out) << in;
        // The root's ui_scale times the device pixel ratio gives the chosen percent as a fraction,
        // so the property already accounts for the DPI.
        EXPECT_NEAR(w.root.ui_scale * w.root.devicePixelRatio(), out / 100.0, 1e-4) << in;
    }
}

TEST_F(SettingsFormTest, UiScaleWithoutWindowDoesNothing) {
    SettingsWindow other;
    // With no window the scale handler does nothing: the percent stays 100 and no settings file is
    // written.
    auto h = std::make_shared<SettingsHandlers>(&other.globals, nullptr, tx, lang.path().toStdString());
    h->ui_scale_handler(120);
    EXPECT_EQ(other.settings().ui_scale_percent(), 100);
    EXPECT_FALSE(fs::exists(settings_file()));
}

// The settings writer runs for the test and is stopped (flushed) at its end.
struct RunningWriter {
    RunningWriter(const fs::path& path, app::SettingsWriter::FailureReport report) {
        // Starts the background writer for the given path; the destructor stops it even when an
        // assertion ends the test early.
        app::start_settings_writer_at(path.string(), std::move(report));
    }
    ~RunningWriter() { app::stop_settings_writer(); }
};

TEST_F(SettingsFormTest, WritesWaitOffTheUiThreadAndTheLastKeystrokeIsOnDiskAtClose) {
    // The temporary name is a pipe: the writer's open waits until the test
    // reads it, as a stalled disk would.
    const std::string pipe = settings_file().string() + ".part";
    // Opening a FIFO for writing blocks until a reader opens it, so the writer's thread stalls
    // while the UI-side saves go on.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::mutex m;
    std::vector<std::thread::id> failed_on;
    RunningWriter writer(settings_file(), [&](std::string) {
        std::lock_guard lock(m);
        failed_on.push_back(std::this_thread::get_id());
    });
    auto& st = w.settings();
    for (const char* typed : {"F", "Fi", "Fir", "Firm"}) {
        st.set_company_name(u(typed));
        Q_EMIT st.save_settings();  // returns while the writer waits
    }
    EXPECT_EQ(app::load_settings().company_name, "Firm") << "readers see the latest record";

    std::string piped;
    // Reads the pipe until the writer closes it; whichever keystroke it wrote, its company name
    // starts with "F".
    std::thread reader([&] {
        int fd = ::open(pipe.c_str(), O_RDONLY);
        char buf[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) piped.append(buf, size_t(n));
        if (fd >= 0) ::close(fd);
    });
    reader.join();
    EXPECT_NE(piped.find("\"company_name\":\"F"), std::string::npos) << piped;

    // A pipe cannot be flushed to disk: that write fails, on the writer's thread.
    ASSERT_TRUE(wait_until([&] { std::lock_guard lock(m); return !failed_on.empty(); }));
    {
        std::lock_guard lock(m);
        EXPECT_EQ(failed_on.size(), 1u);
        EXPECT_NE(failed_on[0], std::this_thread::get_id());
    }
    st.set_company_name(u("Firma"));
    Q_EMIT st.save_settings();
    // Stopping the writer flushes the last queued record, so the final keystroke reaches the real
    // file.
    app::stop_settings_writer();  // the program's close
    // Reads the file directly, with a default fallback, to check what is on disk.
    EXPECT_EQ(app::load_settings_from(settings_file().string(), [] { return app::Settings{}; }).company_name, "Firma");
    // After close no file remains at the temporary name, the pipe included.
    EXPECT_FALSE(fs::exists(pipe));
}

TEST_F(SettingsFormTest, SettingThatCannotBeWrittenShowsItWasNotSaved) {
    // A 64 KiB tmpfs; the test needs it mounted read-only so every write fails, and skips
    // otherwise.
    vurnal::test::SmallDisk disk(64 * 1024);
    if (!disk.mounted || !disk.read_only()) GTEST_SKIP() << "no read-only tmpfs can be mounted here";
    // The failure report is routed to the window, which shows the file-failure popup.
    RunningWriter writer(disk.dir / "settings.json",
                         settings_failure_report(UiHandle(&w.root), w.settings(), w.window));
    w.settings().set_company_name(u("Nowa"));
    Q_EMIT w.settings().save_settings();
    // The report arrives from the writer's thread, so poll until the root has recorded a call.
    ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"file_failure"});
    EXPECT_EQ(w.settings().file_failure_kind(), static_cast<int>(FileFailure::SettingsNotSaved));
    EXPECT_FALSE(w.settings().file_failure_reason().isEmpty());
    EXPECT_EQ(w.settings().company_name(), u("Nowa")) << "the form keeps what was typed";
}

}  // namespace
}  // namespace vurnal::handlers
