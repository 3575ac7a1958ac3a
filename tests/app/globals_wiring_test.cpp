// Start-up's writes into the window's globals, against the real global objects.
#include "company.h"
#include "lang/language.h"
#include "shared_globals.h"
#include "test_support.h"
#include "ui_globals.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace vurnal::app;
using namespace vurnal::globals;

// The global holds values as the page shows them rather than as stored: a scale of 105 comes out
// as 110 and time_sync_mode 2 as 1.
TEST(GlobalsWiring, SettingsReachTheSettingsGlobalAsThePageShowsThem) {
    SharedGlobals globals;
    SettingsState& g = *globals.settings_state();
    Settings s;
    s.ui_scale_percent = 105;
    s.time_sync_mode = 2;
    s.auto_sync_usb = false;
    s.company_name = "Firma";
    s.work_time = "7";
    s.pdf_margin_top = 25;
    copy_settings_to_global(g, s);
    EXPECT_EQ(g.ui_scale_percent(), 110);
    EXPECT_EQ(g.time_sync_mode(), 1);
    EXPECT_EQ(g.auto_sync_usb(), 1);
    EXPECT_EQ(g.company_name(), "Firma");
    EXPECT_EQ(g.work_time(), "7");
    EXPECT_EQ(g.pdf_margin_top(), 25);

    // The names are listed in the order given; the index and the code come from the selected pair.
    copy_language_to_global(g, {{"de", "Deutsch"}, {"pl", "Polski"}}, {"pl", 1});
    EXPECT_EQ(g.languages()->rows(), (QStringList{"Deutsch", "Polski"}));
    EXPECT_EQ(g.language_index(), 1);
    EXPECT_EQ(g.language_code(), "pl");
}

// With no saved range and today as 10 March 2024, both pages open on the whole previous month, 1
// to 29 February because 2024 is a leap year, with device type 562.
TEST(GlobalsWiring, DateRangesPresetTheRangeBothPagesShare) {
    SharedGlobals globals;
    EventsState& events = *globals.events_state();

    // No saved range: both pages open on the previous month.
    preset_date_ranges(globals, date_ranges(Settings{}, {10, 3, 2024}), {10, 3, 2024});
    EXPECT_EQ(std::make_tuple(events.today_day(), events.today_month(), events.today_year()),
              std::make_tuple(10, 3, 2024));
    EXPECT_EQ(events.start_date(), (CalendarDate{1, 2, 2024}));
    EXPECT_EQ(events.end_date(), (CalendarDate{29, 2, 2024}));
    EXPECT_EQ(events.device_type_code(), 562);

    // A saved range and device type replace the preset. The reports page shows type 563 as index
    // 1.
    Settings saved;
    saved.report_start_year = 2023;
    saved.report_start_month = 11;
    saved.report_start_day = 5;
    saved.report_end_year = 2023;
    saved.report_end_month = 12;
    saved.report_end_day = 31;
    saved.report_device_type = 563;
    preset_date_ranges(globals, date_ranges(saved, {10, 3, 2024}), {10, 3, 2024});
    EXPECT_EQ(events.start_date(), (CalendarDate{5, 11, 2023}));
    EXPECT_EQ(events.end_date(), (CalendarDate{31, 12, 2023}));
    EXPECT_EQ(events.device_type_code(), 563);
    EXPECT_EQ(globals.reports_state()->device_type_index(), 1);
}

TEST(GlobalsWiring, TextsAndContactReachTheirGlobals) {
    SharedGlobals globals;

    vurnal::test::TempDir dir;
    vurnal::test::write_file(dir.str("pl.json"),
                             R"({"btn_ok":"Dobrze","month_names":["Sty","Lut"],"wifi_scan_failed":"Nie"})");
    // Strings and string lists from the language file both land on the texts object as properties.
    load_language_from(dir.str(), "pl", *globals.ui_texts());
    EXPECT_EQ(globals.ui_texts()->property("btn_ok").toString(), "Dobrze");
    EXPECT_EQ(globals.ui_texts()->property("month_names").toStringList(), (QStringList{"Sty", "Lut"}));
    EXPECT_EQ(globals.ui_texts()->property("wifi_scan_failed").toString(), "Nie");
    // A list key that the texts do not have changes nothing.
    set_global_texts(globals.ui_texts(), "no_such_list", {"x"});
    EXPECT_FALSE(globals.ui_texts()->property("no_such_list").isValid());

    // The web text and the link are kept apart, each as given.
    apply_company_info(*globals.company_contact(), {"N", "A", "P", "E", "www.x.pl", "https://www.x.pl"});
    EXPECT_EQ(globals.company_contact()->web_text(), "www.x.pl");
    EXPECT_EQ(globals.company_contact()->web_link(), "https://www.x.pl");
}
