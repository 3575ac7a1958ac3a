/*
 * Tests the language files. Covered are listing the files, picking one from the system locale, and
 * loading one into a texts object. Missing keys are completed from Polish, and each key kind keeps
 * its own rule. The Texts helper gives every property a "built-in" text first, so a check can tell
 * a kept built-in text from a loaded or emptied one. LanguageFiles adds a temporary folder and a
 * log capture.
 */
#include "lang/language.h"
#include "lang/text_keys.h"
#include "test_support.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

using namespace vurnal::app;
using vurnal::test::LogCapture;
using vurnal::test::TempDir;
using vurnal::test::write_file;

namespace {

// Stands for the texts object: every property starts with a built-in text.
class Texts {
public:
    // wifi_scan_failed and month_names get texts of their own, so a test can see whether a load
    // replaced them.
    Texts() {
        for (auto key : translation_keys()) set(std::string(key), "built-in " + std::string(key));
        set("wifi_scan_failed", "Skanowanie nie powiodło się");
        obj.setProperty("month_names", QStringList{"Styczeń", "Luty"});
    }
    void set(const std::string& key, const std::string& text) {
        obj.setProperty(key.c_str(), QString::fromStdString(text));
    }
    std::string get(const std::string& key) const { return obj.property(key.c_str()).toString().toStdString(); }
    QStringList list(const std::string& key) const { return obj.property(key.c_str()).toStringList(); }
    QObject obj;
};

class LanguageFiles : public ::testing::Test {
protected:
    void file(const std::string& name, const std::string& text) { write_file(dir.str(name), text); }
    TempDir dir;
    LogCapture log;
    Texts texts;
};

}  // namespace

// Only names ending in lower-case ".json" count, and "it.json.json" loses just one ".json". A
// missing, empty-checked or non-string name falls back to the code in upper case, while an empty
// string is kept. The file with a byte-order mark also falls back, and codes sort by bytes, so
// "PL" precedes the lower-case codes.
TEST_F(LanguageFiles, ListedByCodeInByteOrderWithTheirNames) {
    file("en.json", R"({"language_name":"English"})");
    file("de.json", R"({"btn_ok":"OK"})");
    file("PL.json", R"({"language_name":""})");
    file("fr.JSON", R"({"language_name":"Français"})");
    file("it.json.json", R"({"language_name":1})");
    file("cs.json", "\xEF\xBB\xBF{\"language_name\":\"Čeština\"}");
    file("notes.txt", "x");
    const std::vector<LanguageEntry> expected = {
        {"PL", ""}, {"cs", "CS"}, {"de", "DE"}, {"en", "English"}, {"it", "IT"}};
    EXPECT_EQ(list_languages_in(dir.str()), expected);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(list_languages_in(dir.str("missing")).empty());
}

TEST(LanguageDetection, MatchesTheFullLocaleThenItsLanguage) {
    using L = std::vector<LanguageEntry>;
    const L de_and_de_at = {{"de", "Deutsch"}, {"de-at", "Österreich"}};
    const L de_only = {{"de", "Deutsch"}};
    const L upper_only = {{"de-AT", "X"}};
    // The locale is compared in lower case against the listed codes, so only a lower-case code can
    // match. Without a full match its language part is tried, and no locale or no match gives
    // nullopt.
    EXPECT_EQ(detect_language_for("de-AT", de_and_de_at), std::optional<std::string>("de-at"));
    EXPECT_EQ(detect_language_for("de-AT", de_only), std::optional<std::string>("de"));
    EXPECT_EQ(detect_language_for("de-AT", upper_only), std::nullopt);
    EXPECT_EQ(detect_language_for("pl", de_only), std::nullopt);
    EXPECT_EQ(detect_language_for(std::nullopt, de_only), std::nullopt);
}

TEST_F(LanguageFiles, MissingKeysComeFromPolishAndEachKindKeepsItsRule) {
    file("pl.json", R"({"btn_ok":"OK pl","btn_add":"Dodaj","device_brightness":"Jasność",)"
                    R"("lbl_sd_ready":"Karta SD: OK","month_names":["Styczeń"],"language_name":"Polski"})");
    file("de.json", R"({"btn_add":"","device_display":5,"device_contrast":"","lbl_device_clock_error":"",)"
                    R"("lbl_rtc_battery_title":"","lbl_rtc_battery_ok":"Gut","wifi_scan_failed":"",)"
                    R"("month_names":["Januar",3,"Februar"],"language_name":"Deutsch"})");
    // The upper-case code "DE" still loads de.json. Keys of the Always kind take any string,
    // WhenString keys ignore a non-string value, and WhenNonEmpty keys ignore an empty one.
    // Non-string entries of a list are dropped.
    load_language_from(dir.str(), "DE", texts.obj);

    EXPECT_EQ(texts.get("btn_ok"), "OK pl");               // completed from Polish
    EXPECT_EQ(texts.get("btn_add"), "");                   // an empty translation stays empty
    EXPECT_EQ(texts.get("btn_cancel"), "");                // in neither file: emptied
    EXPECT_EQ(texts.get("device_display"), "built-in device_display");  // not a string: kept
    EXPECT_EQ(texts.get("device_contrast"), "");           // a string, even empty
    EXPECT_EQ(texts.get("device_brightness"), "Jasność");  // from Polish
    EXPECT_EQ(texts.get("device_alias_label"), "built-in device_alias_label");  // in neither: kept
    EXPECT_EQ(texts.get("lbl_sd_ready"), "Karta SD: OK");
    EXPECT_EQ(texts.get("lbl_device_clock_error"), "built-in lbl_device_clock_error");  // empty: kept
    EXPECT_EQ(texts.get("lbl_rtc_battery_ok"), "built-in lbl_rtc_battery_ok");  // title empty: all five kept
    EXPECT_EQ(texts.get("wifi_scan_failed"), "Skanowanie nie powiodło się");
    EXPECT_EQ(texts.get("language_name"), "Deutsch");
    EXPECT_EQ(texts.list("month_names"), (QStringList{"Januar", "Februar"}));
    EXPECT_EQ(texts.list("day_short_names"), QStringList{});  // in neither file
}

TEST_F(LanguageFiles, BatteryTextsFollowTheirTitle) {
    // A non-empty title lets each battery text through, but an empty battery text is still ignored
    // on its own.
    file("pl.json", R"({"lbl_rtc_battery_title":"Bateria","lbl_rtc_battery_ok":"","lbl_rtc_battery_weak":"Słaba",)"
                    R"("wifi_scan_failed":"Błąd skanowania"})");
    load_language_from(dir.str(), "pl", texts.obj);
    EXPECT_EQ(texts.get("lbl_rtc_battery_title"), "Bateria");
    EXPECT_EQ(texts.get("lbl_rtc_battery_weak"), "Słaba");
    EXPECT_EQ(texts.get("lbl_rtc_battery_ok"), "built-in lbl_rtc_battery_ok");
    EXPECT_EQ(texts.get("wifi_scan_failed"), "Błąd skanowania");
}

TEST_F(LanguageFiles, PolishCodeInAnyCaseUsesPlJsonWithoutMerge) {
    file("pl.json", R"({"btn_ok":"OK"})");
    // "Pl" loads pl.json alone: nothing is merged, so a key missing from it is emptied, and no
    // warning is logged.
    load_language_from(dir.str(), "Pl", texts.obj);
    EXPECT_EQ(texts.get("btn_ok"), "OK");
    EXPECT_EQ(texts.get("btn_add"), "");
    EXPECT_FALSE(log.contains("WARN"));
}

TEST_F(LanguageFiles, UnusableFilesAreLoggedAndReplacedByPolish) {
    file("pl.json", R"({"btn_ok":"OK pl"})");
    // A byte-order mark makes the file fail to parse, so Polish is used instead.
    file("de.json", "\xEF\xBB\xBF{\"btn_ok\":\"OK de\"}");
    file("cs.json", "{\"btn_ok\":\"\xff\"}");
    file("sk.json", R"(["btn_ok","OK sk"])");

    load_language_from(dir.str(), "de", texts.obj);
    EXPECT_EQ(texts.get("btn_ok"), "OK pl");
    EXPECT_TRUE(log.contains("[WARN] Nie można sparsować pliku językowego: " + dir.str("de.json")));

    // Resetting btn_ok to "x" before each load shows that the fallback load wrote it again.
    texts.set("btn_ok", "x");
    // The invalid UTF-8 file is logged with the not-found warning, not the parse one.
    load_language_from(dir.str(), "cs", texts.obj);
    EXPECT_EQ(texts.get("btn_ok"), "OK pl");
    EXPECT_TRUE(log.contains("[WARN] Nie znaleziono pliku językowego: " + dir.str("cs.json")));

    texts.set("btn_ok", "x");
    load_language_from(dir.str(), "sk", texts.obj);  // top level not an object
    EXPECT_EQ(texts.get("btn_ok"), "OK pl");

    file("fr.json", R"({"btn_ok":"OK fr","btn_ok":"OK fr 2"})");
    texts.set("btn_ok", "x");
    load_language_from(dir.str(), "fr", texts.obj);  // a key given twice
    EXPECT_EQ(texts.get("btn_ok"), "OK pl");
    EXPECT_TRUE(log.contains("[WARN] Nie można sparsować pliku językowego: " + dir.str("fr.json")));
}

TEST_F(LanguageFiles, NoLanguageTextAtAllKeepsTheBuiltInTexts) {
    // With no language text at all the object is left untouched, the list and language_name
    // included.
    load_language_from(dir.str("no-such-folder"), "pl", texts.obj);
    EXPECT_EQ(texts.get("btn_ok"), "built-in btn_ok");
    EXPECT_EQ(texts.get("language_name"), "built-in language_name");
    EXPECT_EQ(texts.list("month_names"), (QStringList{"Styczeń", "Luty"}));

    // An unparsable file with no Polish file to fall back on also keeps the built-in texts.
    file("de.json", "not json");  // and no pl.json
    load_language_from(dir.str(), "de", texts.obj);
    EXPECT_EQ(texts.get("btn_ok"), "built-in btn_ok");
}

TEST(TextKeys, KindsOfTheSpecialKeys) {
    EXPECT_EQ(text_rule("device_display"), TextRule::WhenString);
    EXPECT_EQ(text_rule("lbl_invalid_events_prefix"), TextRule::WhenString);
    EXPECT_EQ(text_rule("wifi_network_not_found"), TextRule::WhenString);
    EXPECT_EQ(text_rule("lbl_rtc_battery_replace"), TextRule::WhenNonEmpty);
    EXPECT_EQ(text_rule("lbl_device_clock_read"), TextRule::WhenNonEmpty);
    EXPECT_EQ(text_rule("btn_ok"), TextRule::Always);
    // The counts fix the size of the two special groups, so adding or moving a key between kinds
    // shows up here.
    int when_string = 0, when_non_empty = 0;
    for (auto key : translation_keys()) {
        when_string += text_rule(key) == TextRule::WhenString;
        when_non_empty += text_rule(key) == TextRule::WhenNonEmpty;
    }
    EXPECT_EQ(when_string, 41);
    EXPECT_EQ(when_non_empty, 8);  // the seven clock and battery texts and wifi_scan_failed
    EXPECT_EQ(text_rule("wifi_scan_failed"), TextRule::WhenNonEmpty);
}
