/*
 * Checks the settings text format in both directions and the file helpers built on it.
 * parse_settings turns JSON into a Settings value or an error string, settings_to_json writes one
 * back, and load_settings_from and save_settings_to add file access and logging around them. The
 * text tests start from the required keys and add extras, so each case differs from a valid file
 * by one key. The file tests run in a TempDir under a LogCapture, so log lines and leftover files
 * can be checked. Error cases match by substring, so the position suffix may vary where only the
 * fault matters.
 */
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vurnal::app;
using vurnal::test::LogCapture;
using vurnal::test::read_file;
using vurnal::test::TempDir;
using vurnal::test::write_file;

namespace {

// Keys an object must hold, as FirstMissingRequiredKeyInFileOrderIsNamed shows. Their values equal
// those of Settings{}, which is why a file of only these keys parses to the default record.
const std::string kRequired =
    R"("auto_update":true,"company_name":"","company_addr":"","company_tin":"","company_logo":"",)"
    R"("count_break":true,"count_remote":true,"break_time":15)";

// Extra keys go after the required ones and are joined by a comma only when there are any, so an
// empty extra gives the bare required object. Repeating a required key in extra makes a duplicate.
std::string object_with(const std::string& extra) { return "{" + kRequired + (extra.empty() ? "" : "," + extra) + "}"; }

Settings parsed(const std::string& text) {
    auto r = parse_settings(text);
    // gtest evaluates the streamed message only when the check fails, so std::get<std::string>
    // runs only when the variant holds the error.
    EXPECT_TRUE(std::holds_alternative<Settings>(r)) << std::get<std::string>(r);
    // A failed parse still returns Settings{}, so the test goes on and also reports its later
    // mismatches.
    return std::holds_alternative<Settings>(r) ? std::get<Settings>(r) : Settings{};
}

std::string error_of(const std::string& text) {
    auto r = parse_settings(text);
    // Accepted text gives a marker that no expected error contains, so a find for the error simply
    // fails instead of throwing.
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "<accepted>";
}

// Fields take values away from their defaults, with edge cases. These are quotes, a backslash, a
// newline and a tab to escape, and non-ASCII text. Numbers include the u32 maximum for
// window_width, the i32 minimum for pdf_margin_top, and the i64 maximum next to a negative worker
// id. work_time is padded with spaces that must come back untrimmed.
Settings unusual_record() {
    Settings s;
    s.ui_scale_percent = 130;
    s.time_sync_mode = 1;
    s.auto_sync_usb = false;
    s.auto_update = false;
    s.company_name = "Firma \"Kowalski\" Sp. z o.o.";
    s.company_addr = "ul. Długa 1\\2";
    s.company_addr2 = "line\nbreak\ttab";
    s.company_tin = "1234567890";
    s.identifier_type = 1;
    s.company_logo = "/home/ą/logo.png";
    s.count_break = false;
    s.count_remote = false;
    s.break_time = 30;
    s.work_time = " 7 ";
    s.language = "de";
    s.name_order = 1;
    s.date_format = 2;
    s.min_break_time = 12;
    s.max_break_warning = 90;
    s.window_maximized = true;
    s.window_width = 4294967295u;
    s.window_height = 900;
    s.last_dirs = {{"export_db", "/tmp/a"}, {"import_logo", "/tmp/ł"}};
    s.backup_before_import = false;
    s.auto_backup_mode = 2;
    s.last_auto_backup_date = "2024-03-10";
    s.report_device_type = 563;
    s.report_start_year = 2024;
    s.report_start_month = 2;
    s.report_start_day = 1;
    s.report_end_year = 2024;
    s.report_end_month = 2;
    s.report_end_day = 29;
    s.report_selected_worker_ids = {1, -2, 9223372036854775807LL};
    s.last_report_format = "PDF";
    s.pdf_margin_left = 0;
    s.pdf_margin_right = 20;
    s.pdf_margin_top = -2147483647 - 1;
    s.pdf_margin_bottom = 30;
    return s;
}

}  // namespace

TEST(SettingsText, RoundTripKeepsEveryValueAndWritesKeysCompactInFileOrder) {
    const Settings s = unusual_record();
    auto text = settings_to_json(s);
    // The test stops unless the first alternative, the JSON text, is held.
    ASSERT_EQ(text.index(), 0u);
    const std::string json = std::get<0>(text);
    EXPECT_EQ(parsed(json), s);

    // Output is compact, with no line breaks and no space after a colon.
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_EQ(json.find(": "), std::string::npos);
    // Control characters and quotes must come out as JSON escapes, not raw bytes.
    EXPECT_NE(json.find(R"("company_addr2":"line\nbreak\ttab")"), std::string::npos);
    EXPECT_NE(json.find(R"("company_name":"Firma \"Kowalski\" Sp. z o.o.")"), std::string::npos);
    const char* order[] = {"ui_scale_percent", "time_sync_mode", "auto_sync_usb", "auto_update", "company_name",
                           "company_addr", "company_addr2", "company_tin", "identifier_type", "company_logo",
                           "count_break", "count_remote", "break_time", "work_time", "language", "name_order",
                           "date_format", "min_break_time", "max_break_warning", "window_maximized", "window_width",
                           "window_height", "last_dirs", "backup_before_import", "auto_backup_mode",
                           "last_auto_backup_date", "report_device_type", "report_start_year", "report_start_month",
                           "report_start_day", "report_end_year", "report_end_month", "report_end_day",
                           "report_selected_worker_ids", "last_report_format", "pdf_margin_left", "pdf_margin_right",
                           "pdf_margin_top", "pdf_margin_bottom"};
    size_t last = 0;
    for (const char* key : order) {
        // Searching for the quoted key plus a colon keeps company_addr from matching inside
        // company_addr2.
        const size_t at = json.find(std::string("\"") + key + "\":");
        ASSERT_NE(at, std::string::npos) << key;
        // Each key must start after the previous one. For the first key, last is 0, so it must sit
        // past the opening brace at offset 0.
        EXPECT_GT(at, last == 0 ? 0 : last) << key;
        last = at;
    }
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

TEST(SettingsText, FileWithOnlyRequiredKeysTakesIfMissingValuesAndSkipsUnknownKeys) {
    // Unknown keys are skipped whole, even when they hold nulls, nested arrays or a repeated inner
    // key. So the duplicate check covers only the record's own fields.
    const Settings s = parsed(object_with(R"("future_key":{"a":[1,null,{"b":1,"b":2}]},"zzz":null)"));
    Settings expected;  // the values of absent keys
    EXPECT_EQ(s, expected);
    // Absent keys take Settings{} values, not those of settings_default_for, so the language stays
    // empty rather than detected.
    EXPECT_EQ(s.language, "");
    EXPECT_EQ(s.date_format, 0);
    EXPECT_EQ(s.ui_scale_percent, 100);
    EXPECT_EQ(s.last_report_format, "xlsx");
    EXPECT_EQ(s.work_time, "8");

    auto text = settings_to_json(s);
    // Skipped keys are dropped, so saving after loading such a file loses them.
    EXPECT_EQ(std::get<0>(text).find("future_key"), std::string::npos);
}

TEST(SettingsText, ArrayFormIsReadByPosition) {
    // Thirteen values fill the fields in file order up to break_time, and the later fields keep
    // their defaults, as work_time shows.
    const Settings s = parsed(R"([120, 1, false, false, "A", "B", "C", "D", 1, "/l.png", false, true, 20])");
    EXPECT_EQ(s.ui_scale_percent, 120);
    EXPECT_EQ(s.time_sync_mode, 1);
    EXPECT_FALSE(s.auto_sync_usb);
    EXPECT_EQ(s.company_addr2, "C");
    EXPECT_EQ(s.company_logo, "/l.png");
    EXPECT_EQ(s.break_time, 20);
    EXPECT_EQ(s.work_time, "8");

    // Three values end before auto_update, a key the object form requires, so the array is
    // refused. Column 14 is the closing bracket, the last of the text's 14 characters.
    EXPECT_EQ(error_of(R"([100, 0, true])"), "invalid length 3, expected struct Settings with 39 elements at line 1 column 14");
    std::string forty = "[";
    // Builds forty zeros, one more than the 39 fields, which is refused as well.
    for (int i = 0; i < 40; ++i) forty += i ? ",0" : "0";
    EXPECT_NE(error_of(forty + "]").find("invalid length 40"), std::string::npos);
}

TEST(SettingsText, RejectedFilesNameTheFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // Most cases add one faulty key to this valid object, so the error can only come from that
    // key.
    const std::string obj = object_with("");
    const Case cases[] = {
        {"empty", "", "unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
        {"only blanks", " \n ", "unexpected end of input; expected '[', '{', or a literal at line 2 column 1"},
        {"truncated", obj.substr(0, obj.size() - 1), "unexpected end of input; expected '}' at line 1 column"},
        {"not json", "settings", "invalid literal at line 1 column 1"},
        {"byte-order mark", "\xEF\xBB\xBF" + obj, "unexpected byte-order mark at line 1 column 1"},
        {"trailing characters", obj + " x", "expected end of input at line 1 column"},
        {"text for integer", object_with(R"("ui_scale_percent":"100")"), R"(invalid type: string "100", expected i32)"},
        {"negative width", object_with(R"("window_width":-1)"), "invalid value: integer `-1`, expected u32"},
        {"width above u32", object_with(R"("window_height":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
        {"above i32", object_with(R"("name_order":2147483648)"), "invalid value: integer `2147483648`, expected i32"},
        {"fraction", object_with(R"("date_format":1.0)"), "invalid type: floating point `1.0`, expected i32"},
        {"exponent", object_with(R"("date_format":1e2)"), "invalid type: floating point `1e2`, expected i32"},
        {"null", object_with(R"("language":null)"), "invalid type: null, expected a string"},
        {"bool as int", object_with(R"("auto_sync_usb":1)"), "invalid type: integer `1`, expected a boolean"},
        {"dir not text", object_with(R"("last_dirs":{"export_db":5})"), "invalid type: integer `5`, expected a string"},
        {"id fraction", object_with(R"("report_selected_worker_ids":[1,2.5])"), "invalid type: floating point `2.5`, expected i64"},
        {"duplicate", object_with(R"("name_order":0,"name_order":0)"), "duplicate field `name_order`"},
        {"duplicate required", object_with(R"("auto_update":true)"), "duplicate field `auto_update`"},
        {"top-level text", R"("x")", "invalid type: string \"x\", expected struct Settings"},
    };
    for (const auto& c : cases) EXPECT_NE(error_of(c.text).find(c.error), std::string::npos) << c.what << ": " << error_of(c.text);
}

TEST(SettingsText, FirstMissingRequiredKeyInFileOrderIsNamed) {
    // Both company_tin and company_logo are missing, and the first in file order is named. Column
    // 111 is the closing brace, the last character of the 111-character text, where the object
    // ends.
    EXPECT_EQ(error_of(R"({"auto_update":true,"company_name":"","company_addr":"","count_break":true,)"
                       R"("count_remote":true,"break_time":15})"),
              "missing field `company_tin` at line 1 column 111");
    // An empty object names auto_update, the first required key.
    EXPECT_NE(error_of("{}").find("missing field `auto_update`"), std::string::npos);
}

TEST(SettingsFile, MissingFileGivesDefaultsQuietlyAndCreatesNothing) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.str("settings.json");
    // The callback supplies the record returned whenever no file can be used.
    Settings d = settings_default_for(std::string("de"));
    EXPECT_EQ(load_settings_from(path, [&] { return d; }), d);
    // Loading never writes a missing file, and a missing file is not an error, so the log stays
    // empty.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log.text(), "");
}

TEST(SettingsFile, RejectedFileIsLoggedKeptAndReplacedOnlyByTheNextSave) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.str("settings.json");
    // Only the repeated language key is wrong.
    const std::string bad = object_with(R"("language":"de","language":"pl")");
    write_file(path, bad);
    Settings d = settings_default_for(std::nullopt);
    EXPECT_EQ(load_settings_from(path, [&] { return d; }), d);
    // The error line carries the parser's message together with its position.
    EXPECT_TRUE(log.contains("[ERROR] Błąd parsowania settings.json: duplicate field `language` at line 1"));
    // A refused file stays untouched on disk rather than being replaced by the defaults.
    EXPECT_EQ(read_file(path), bad);

    Settings changed = d;
    changed.pdf_margin_top = 25;
    // A save returns nullopt on success and an error text otherwise.
    ASSERT_EQ(save_settings_to(path, changed), std::nullopt);
    // The fallback here is Settings{}, which differs from changed, so equality proves the saved
    // file was read back.
    EXPECT_EQ(load_settings_from(path, [] { return Settings{}; }), changed);
    // The folder holds exactly the settings file, so the save left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(SettingsFile, InvalidUtf8LogsTheReadErrorThenTheParseErrorOfAnEmptyText) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.str("settings.json");
    // A 0xFF byte is never valid in UTF-8.
    write_file(path, object_with("\"company_addr2\":\"\xff\""));
    load_settings_from(path, [] { return Settings{}; });
    const std::string text = log.text();
    const auto read_at = text.find("[ERROR] Błąd odczytu settings.json: ");
    const auto parse_at = text.find("[ERROR] Błąd parsowania settings.json: syntax error while parsing value - unexpected "
                                    "end of input; expected '[', '{', or a literal at line 1 column 0");
    ASSERT_NE(read_at, std::string::npos) << text;
    ASSERT_NE(parse_at, std::string::npos) << text;
    // The read error is logged first. The parse then runs on empty text and fails at column 0, the
    // same error as the empty case.
    EXPECT_LT(read_at, parse_at);
}

TEST(SettingsFile, SaveFailuresLeaveTheStoredFileAsItWas) {
    TempDir dir;
    const std::string path = dir.str("settings.json");
    write_file(path, "previous");
    Settings s;
    // 0xC3 opens a two-byte UTF-8 sequence, but '(' cannot continue it, so the text is invalid.
    s.company_logo = "/logo\xC3(.png";
    EXPECT_EQ(save_settings_to(path, s), std::optional<std::string>("path contains invalid UTF-8 characters"));
    EXPECT_EQ(read_file(path), "previous");

    // A parent folder that does not exist is an error, because saving does not create it.
    EXPECT_TRUE(save_settings_to(dir.str("missing/settings.json"), Settings{}).has_value());
}

TEST(SettingsDefaults, DateFormatFollowsTheDetectedLanguage) {
    struct Case {
        std::optional<std::string> detected;
        std::string language;
        int32_t date_format;
    };
    // cs, sk and pl get format 0, while de and de-at get format 1. The detected language passes
    // through unchanged, and no detection gives pl.
    const Case cases[] = {{"cs", "cs", 0}, {"sk", "sk", 0}, {"pl", "pl", 0}, {"de", "de", 1},
                          {"de-at", "de-at", 1}, {std::nullopt, "pl", 0}};
    for (const auto& c : cases) {
        Settings s = settings_default_for(c.detected);
        EXPECT_EQ(s.language, c.language);
        EXPECT_EQ(s.date_format, c.date_format) << c.language;
        // The language does not change these defaults.
        EXPECT_TRUE(s.auto_update);
        EXPECT_EQ(s.break_time, 15);
    }
}
