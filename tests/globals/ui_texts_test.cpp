/*
 * Tests the UI text table against lang/pl.json and against itself. The file must hold exactly the
 * built-in texts and lists, the key groups have fixed sizes and rules that follow key prefixes,
 * and every key is a writable property that notifies when it changes. A few texts are checked for
 * exact spacing, and placeholders must be filled. read_pl_json finds the file through
 * VURNAL_SOURCE_DIR or, failing that, the compiled-in VURNAL_TEST_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "shared_globals.h"
#include "test_app.h"

using namespace vurnal::globals;

namespace {

// The environment variable wins over the build-time path. An unreadable file fails the check but
// still returns an empty string, which makes the later JSON parse throw.
std::string read_pl_json() {
    const char* source_dir = std::getenv("VURNAL_SOURCE_DIR");
    const std::string path = std::string(source_dir ? source_dir : VURNAL_TEST_SOURCE_DIR) + "/lang/pl.json";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TEST(UiTexts, PlJsonHoldsExactlyTheBuiltInTextsAndLists) {
    test::app();
    const std::string raw = read_pl_json();
    // rfind at position 0 matches only at the very start, so this rejects a file that opens with
    // the three byte-order-mark bytes.
    ASSERT_FALSE(raw.rfind("\xEF\xBB\xBF", 0) == 0) << "pl.json must not start with a byte-order mark";
    const auto doc = nlohmann::json::parse(raw);
    ASSERT_TRUE(doc.is_object());

    SharedGlobals globals;
    const UiTexts& texts = *globals.ui_texts();
    std::set<std::string> expected_keys;
    for (const UiTextEntry& e : ui_text_entries()) {
        // Fixed entries are not expected in pl.json; if the file named one, the final set
        // comparison would fail.
        if (e.rule == TextRule::Fixed) continue;
        expected_keys.insert(e.key);
        ASSERT_TRUE(doc.contains(e.key)) << e.key;
        ASSERT_TRUE(doc[e.key].is_string()) << e.key;
        // The file's text must equal the built-in property value, so the file and the built-ins
        // cannot drift apart.
        EXPECT_EQ(q(doc[e.key].get<std::string>()), texts.property(e.key).toString()) << e.key;
    }
    for (const UiTextListEntry& l : ui_text_lists()) {
        expected_keys.insert(l.key);
        ASSERT_TRUE(doc.contains(l.key) && doc[l.key].is_array()) << l.key;
        QStringList from_file;
        for (const auto& item : doc[l.key]) from_file << q(item.get<std::string>());
        EXPECT_EQ(from_file, texts.property(l.key).toStringList()) << l.key;
    }
    std::set<std::string> file_keys;
    for (const auto& [key, value] : doc.items()) file_keys.insert(key);
    // Set equality also catches keys in the file that no entry or list names, not just missing
    // ones.
    EXPECT_EQ(file_keys, expected_keys);
}

TEST(UiTexts, KeyGroupsHaveTheirSizesAndRules) {
    // The four counters are indexed by TextRule's numeric value; together the totals pin the table
    // at 428 entries, so changing any group means updating these numbers.
    int by_rule[4] = {0, 0, 0, 0};
    for (const UiTextEntry& e : ui_text_entries()) ++by_rule[static_cast<int>(e.rule)];
    EXPECT_EQ(by_rule[static_cast<int>(TextRule::Always)], 373);
    EXPECT_EQ(by_rule[static_cast<int>(TextRule::IfText)], 41);
    EXPECT_EQ(by_rule[static_cast<int>(TextRule::IfFilled)], 8);
    EXPECT_EQ(by_rule[static_cast<int>(TextRule::Fixed)], 6);
    EXPECT_EQ(ui_text_lists().size(), 5u);

    for (const UiTextEntry& e : ui_text_entries()) {
        const std::string key = e.key;
        // Prefix checks use rfind at 0: every key starting with device_ must be IfText, and every
        // lbl_rtc_battery_ key must be IfFilled.
        if (key.rfind("device_", 0) == 0) {
            EXPECT_EQ(e.rule, TextRule::IfText) << key;
        }
        if (key.rfind("lbl_rtc_battery_", 0) == 0) {
            EXPECT_EQ(e.rule, TextRule::IfFilled) << key;
        }
    }
}

// The language loader writes every key through QObject::setProperty.
TEST(UiTexts, EveryKeyIsAWritableNotifyingPropertyOfItsOwnName) {
    test::app();
    UiTexts texts(nullptr);
    const QMetaObject* meta = texts.metaObject();
    // check writes a value, expects it read back with exactly one notify signal, then writes the
    // same value again and expects no second signal.
    auto check = [&](const char* key, const QVariant& value) {
        const int index = meta->indexOfProperty(key);
        ASSERT_GE(index, 0) << key;
        const QMetaProperty property = meta->property(index);
        ASSERT_TRUE(property.isWritable() && property.hasNotifySignal()) << key;
        QSignalSpy spy(&texts, property.notifySignal());
        ASSERT_TRUE(texts.setProperty(key, value)) << key;
        EXPECT_EQ(texts.property(key), value) << key;
        EXPECT_EQ(spy.count(), 1) << key;
        texts.setProperty(key, value);
        EXPECT_EQ(spy.count(), 1) << key << ": an equal value must not notify";
    };
    // Each key gets a distinct value built from its own name, such as "x btn_add", so a property
    // that reads another key's field would fail the read-back.
    for (const UiTextEntry& e : ui_text_entries()) check(e.key, QVariant(QStringLiteral("x ") + e.key));
    for (const UiTextListEntry& l : ui_text_lists()) check(l.key, QVariant(QStringList{"a", "b"}));
}

TEST(UiTexts, BuiltInTextsKeepBlanksLineBreaksAndFixedTexts) {
    test::app();
    SharedGlobals globals;
    const UiTexts& t = *globals.ui_texts();
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"lbl_added_count_prefix", "   Dodano "},
        {"lbl_scan_in_suffix", " s"},
        {"lbl_selected_workers_prefix", "Wybrano"},
        {"lbl_workers_count_suffix", "pracowników"},
        {"popup_delete_tag_confirm", "Czy na pewno usunąć ten znacznik?\nZostanie też odpięty od pracownika."},
        {"lbl_download_done", "Pobieranie zakonczone. Kliknij 'Uruchom ponownie' aby zainstalowac."},
        {"popup_reassign_tag_question", "Czy przypisać znacznik {tag} do {worker}?"},
        {"btn_close", "Zamknij"},
        {"lbl_events_count_suffix", " zdarzeń"},
        {"lbl_sync_wifi", "Synchronizacja urządzeń WIFI"},
    };
    // Leading and trailing spaces and the line break must survive exactly, and text_of gives an
    // empty string for an unknown key.
    for (const auto& c : cases) EXPECT_EQ(t.text_of(c.key), QString::fromUtf8(c.text)) << c.key;
    EXPECT_EQ(t.text_of("no_such_key"), QString());
    // event_type_codes and event_type_options are parallel lists, so their sizes must match.
    EXPECT_EQ(t.event_type_codes().size(), t.event_type_options().size());
    EXPECT_EQ(t.day_short_names().first(), QStringLiteral("Pn"));
    EXPECT_EQ(t.shared(), &globals);
}

TEST(UiTexts, InitKeepsAnOwnerAlreadySet) {
    test::app();
    SharedGlobals first;
    SharedGlobals second;
    // Passing second as the owner must not replace the owner that first had already set.
    init_ui_texts(*first.ui_texts(), &second);
    EXPECT_EQ(first.ui_texts()->shared(), &first);
}

TEST(TagsState, ReassignQuestionFillsEveryPlaceholder) {
    test::app();
    SharedGlobals globals;
    TagsState& tags = *globals.tags_state();
    // The built-in question holds {tag} and {worker}. The custom template below uses {tag} twice
    // and both are replaced, so every occurrence is filled, not only the first.
    EXPECT_EQ(tags.reassign_question("0A1B", "Jan Nowak"),
              QString::fromUtf8("Czy przypisać znacznik 0A1B do Jan Nowak?"));
    globals.ui_texts()->set_popup_reassign_tag_question("{tag}/{tag} -> ?");
    EXPECT_EQ(tags.reassign_question("7", "Ola"), QStringLiteral("7/7 -> ?"));
}
