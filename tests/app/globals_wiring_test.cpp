// Start-up writes the window's globals by property name; these checks run
// against the real global objects.
#include "company.h"
#include "lang/language.h"
#include "shared_globals.h"
#include "test_support.h"
#include "ui_globals.h"

#include <gtest/gtest.h>

using namespace vurnal::app;
using namespace vurnal::globals;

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

    copy_language_to_global(g, {{"de", "Deutsch"}, {"pl", "Polski"}}, {"pl", 1});
    EXPECT_EQ(g.languages()->rows(), (QStringList{"Deutsch", "Polski"}));
    EXPECT_EQ(g.language_index(), 1);
    EXPECT_EQ(g.language_code(), "pl");
}

TEST(GlobalsWiring, DatesTextsAndContactReachTheirGlobals) {
    SharedGlobals globals;
    set_global_date(globals.events_state(), "start_date", {1, 3, 2024});
    EXPECT_EQ(globals.events_state()->start_date(), (CalendarDate{1, 3, 2024}));

    vurnal::test::TempDir dir;
    vurnal::test::write_file(dir.str("pl.json"),
                             R"({"btn_ok":"Dobrze","month_names":["Sty","Lut"],"wifi_scan_failed":"Nie"})");
    load_language_from(dir.str(), "pl", *globals.ui_texts());
    EXPECT_EQ(globals.ui_texts()->property("btn_ok").toString(), "Dobrze");
    EXPECT_EQ(globals.ui_texts()->property("month_names").toStringList(), (QStringList{"Sty", "Lut"}));
    EXPECT_EQ(globals.ui_texts()->property("wifi_scan_failed").toString(), "Nie");

    apply_company_info(*globals.company_contact(), {"N", "A", "P", "E", "www.x.pl", "https://www.x.pl"});
    EXPECT_EQ(globals.company_contact()->web_text(), "www.x.pl");
    EXPECT_EQ(globals.company_contact()->web_link(), "https://www.x.pl");
}
