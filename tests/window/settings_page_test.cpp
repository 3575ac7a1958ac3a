// The settings page in the real window: the navigation lock of an invalid PDF
// margin, and screenshots of the four tabs in light and dark.
#include <functional>
#include <QDir>
#include <QImage>
#include <QTest>

#include "panel_states.h"
#include "settings_state.h"
#include "window_fixture.h"

namespace {

QString shot_dir() {
    const QString dir = QStringLiteral(VURNAL_BUILD_DIR) + QStringLiteral("/window-screenshots");
    QDir().mkpath(dir);
    return dir;
}

QObject* child(QObject* from, std::initializer_list<const char*> path) {
    QObject* o = from;
    for (const char* name : path) {
        if (!o) break;
        o = o->property(name).value<QObject*>();
    }
    return o;
}

// As an assistive tool sets a field's text.
void set_value(QObject* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(field, "set_value", Q_ARG(QVariant, text)));
}

}  // namespace

TEST_F(WindowTest, InvalidMarginKeepsTheUserOnTheReportsTab) {
    load();
    click(item("nav_settings"));
    ASSERT_EQ(prop("current_page").toInt(), 5);
    QQuickItem* page = item("settings_page");
    ASSERT_NE(page, nullptr);
    page->setProperty("selected_tab", 2);
    QObject* left = child(page, {"reports_tab", "left_row", "field"});

    set_value(left, QStringLiteral("21"));
    EXPECT_TRUE(globals_->settings_state()->margins_flag());
    for (const char* nav : {"nav_workers", "nav_about", "nav_devices"}) {
        click(item(nav));
        EXPECT_EQ(prop("current_page").toInt(), 5) << nav;
    }
    page->setProperty("selected_tab", 0);
    EXPECT_EQ(page->property("selected_tab").toInt(), 2);

    set_value(left, QStringLiteral("20"));
    EXPECT_FALSE(globals_->settings_state()->margins_flag());
    click(item("nav_workers"));
    EXPECT_EQ(prop("current_page").toInt(), 0);
    // Coming back shows the tab that was open.
    click(item("nav_settings"));
    EXPECT_EQ(page->property("selected_tab").toInt(), 2);
}

TEST_F(WindowTest, SettingsUpdateButtonStartsTheDownloadOrTheVersionChoice) {
    load();
    auto* update = globals_->app_update_state();
    update->set_update_available(true);
    update->set_use_debug_build(true);
    int downloads = 0;
    QObject::connect(update, &vurnal::globals::AppUpdateState::download_app_update, [&] { ++downloads; });
    click(item("nav_settings"));
    click(item("update_button"));
    EXPECT_EQ(prop("update_request_counter").toInt(), 1);
    EXPECT_TRUE(prop("app_update_progress_open").toBool());
    EXPECT_FALSE(update->use_debug_build());
    EXPECT_EQ(downloads, 1);
    // The progress popup is modal; closed, it leaves the button to the clicks again.
    QObject* progress = popup("app_update_progress_popup_id");
    ASSERT_NE(progress, nullptr);
    QMetaObject::invokeMethod(progress, "close");
    QTRY_COMPARE(progress->property("visible").toBool(), false);

    // While the version choice is on, the button asks for the build instead.
    update->set_update_flag_a(true);
    click(item("update_button"));
    EXPECT_EQ(prop("update_choice_signal").toInt(), 1);
    EXPECT_EQ(prop("update_request_counter").toInt(), 1);
    EXPECT_EQ(downloads, 1);
}

class SettingsScreenshots : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsScreenshots, EachTab) {
    const bool dark = GetParam();
    load(dark);
    facade_->set_app_version(QStringLiteral("4.1.22"));
    auto* s = globals_->settings_state();
    s->languages()->replace({QStringLiteral("English"), QStringLiteral("Polski")});
    s->set_language_index(1);
    s->set_db_worker_count(36);
    s->set_db_tag_count(41);
    s->set_db_event_count(125873);
    s->set_last_event_text(QStringLiteral("PT   16-02-2024   15:42"));
    s->set_count_break(true);
    s->set_break_time(15);
    s->set_work_time(QStringLiteral("8"));
    s->set_max_break_warning(120);
    s->set_min_break_time(11);
    s->set_company_name(QStringLiteral("Zakład Usług Technicznych „Żuraw” Sp. z o.o."));
    s->set_company_addr(QStringLiteral("ul. Świętokrzyska 12/4"));
    s->set_company_addr2(QStringLiteral("00-916 Warszawa"));
    auto* u = globals_->app_update_state();
    u->set_current_version(QStringLiteral("4.1.22"));
    u->set_update_service_missing(true);
    u->set_server_status_text(QStringLiteral("Nie skonfigurowano serwera aktualizacji"));
    click(item("nav_settings"));
    QQuickItem* page = item("settings_page");
    ASSERT_NE(page, nullptr);
    const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    const char* names[] = {"system", "work-time", "reports", "display"};
    for (int tab = 0; tab < 4; ++tab) {
        page->setProperty("selected_tab", tab);
        if (tab == 1) set_value(child(page, {"work_time_tab", "break_time_field"}), QStringLiteral("200"));
        if (tab == 2) set_value(child(page, {"reports_tab", "top_row", "field"}), QStringLiteral("31"));
        settle();
        QTest::qWait(120);  // colour animations
        EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/settings-%1%2.png").arg(names[tab], suffix)));
        if (tab == 2) set_value(child(page, {"reports_tab", "top_row", "field"}), QStringLiteral("10"));
    }
    // The update states of the software section.
    page->setProperty("selected_tab", 0);
    u->set_update_service_missing(false);
    u->set_server_status_text(QStringLiteral("Nie udalo sie sprawdzic aktualizacji: Could not resolve host"));
    u->set_update_available(true);
    settle();
    QTest::qWait(120);
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/settings-system-update%1.png").arg(suffix)));
    u->set_server_flag(true);
    settle();
    QTest::qWait(120);
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/settings-system-checking%1.png").arg(suffix)));
}

INSTANTIATE_TEST_SUITE_P(Scheme, SettingsScreenshots, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

// With the program's font no button caption of the settings page, the events
// page or the reports page is cut at 100 % ("Przywróć zarchiwizowaną bazę"
// on its 220 px button among them).
TEST_F(WindowTest, ButtonCaptionsAreWholeAtOneHundredPercent) {
    load();
    std::function<void(QQuickItem*, const QString&)> check = [&](QQuickItem* i, const QString& button) {
        const QString name = i->objectName();
        const QString owner = name.endsWith(QStringLiteral("_button")) ? name : button;
        if (!owner.isEmpty() && i->isVisible() && i->property("truncated").isValid() &&
            !i->property("text").toString().isEmpty()) {
            EXPECT_FALSE(i->property("truncated").toBool()) << owner.toStdString() << ": "
                                                            << i->property("text").toString().toStdString();
        }
        for (QQuickItem* child : i->childItems()) check(child, owner);
    };
    for (const char* nav : {"nav_settings", "nav_events", "nav_reports"}) {
        click(item(QString::fromLatin1(nav)));
        settle();
        check(window_->contentItem(), QString());
    }
    EXPECT_TRUE(item("restore_backup_button") != nullptr);
}
