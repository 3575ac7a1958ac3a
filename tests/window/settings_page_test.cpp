// The settings page in the real window: the navigation lock of an invalid PDF
// margin, screenshots of the four tabs in light and dark, and what assistive
// tools read of the tabs and of the window's choice boxes.
#include <functional>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QImage>
#include <QTest>

#include "choice_box_accessible.h"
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

// The choice boxes below `item` in the window's item tree.
void choice_boxes(QQuickItem* item, QList<QQuickItem*>& out) {
    if (vurnal::window::is_choice_box(item)) out.append(item);
    for (QQuickItem* child : item->childItems()) choice_boxes(child, out);
}

// What an assistive tool hears of the expanded state of choice boxes.
struct ExpandedNews {
    QObject* box;
    bool expanded;
};
std::vector<ExpandedNews>& expanded_news() {
    static std::vector<ExpandedNews> news;
    return news;
}
void hear(QAccessibleEvent* event) {
    if (event->type() != QAccessible::StateChanged) return;
    const auto* change = static_cast<QAccessibleStateChangeEvent*>(event);
    if (!change->changedStates().expanded) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    expanded_news().push_back({event->object(), iface != nullptr && iface->state().expanded});
}

}  // namespace

// Every choice box of the window, on every page, is a combo box that tells
// whether its list is open and opens it by its show-menu action; the bodies
// of the settings tabs are the pages of their tabs.
TEST_F(WindowTest, ChoiceBoxesAndSettingsTabsAnswerAssistiveTools) {
    load();
    QList<QQuickItem*> boxes;
    choice_boxes(window_->contentItem(), boxes);
    // The scale choice, two on the events page, two on the reports page, ten in the settings tabs.
    EXPECT_GE(boxes.size(), 15);
    for (QQuickItem* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::ComboBox);
        EXPECT_TRUE(a->state().expandable);
        EXPECT_FALSE(a->state().expanded);
        EXPECT_EQ(a->state().disabled, !box->isEnabled());
        EXPECT_EQ(a->text(QAccessible::Value), box->property("current_value").toString());
        EXPECT_EQ(a->text(QAccessible::Name), box->property("current_value").toString());
        // The box is where the tree walked from the window finds it.
        QAccessibleInterface* parent = a->parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_GE(parent->indexOfChild(a), 0);
        ASSERT_NE(a->actionInterface(), nullptr);
        EXPECT_EQ(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()),
                  box->isEnabled());
    }

    QQuickItem* scale = item(QStringLiteral("scale_box"));
    ASSERT_NE(scale, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(scale);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("100%"));
    expanded_news().clear();
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&hear);
    QAccessible::setActive(true);
    // A press is not the box's action; show-menu opens the list.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_FALSE(a->state().expanded);
    a->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    settle();
    EXPECT_TRUE(scale->property("expanded").toBool());
    EXPECT_TRUE(a->state().expanded);
    QMetaObject::invokeMethod(scale, "close_list");
    settle();
    EXPECT_FALSE(a->state().expanded);
    // The news goes out only through a platform's accessibility bridge,
    // which the offscreen platform has not.
    if (QAccessible::isActive()) {
        ASSERT_EQ(expanded_news().size(), 2u);
        EXPECT_EQ(expanded_news()[0].box, scale);
        EXPECT_TRUE(expanded_news()[0].expanded);
        EXPECT_FALSE(expanded_news()[1].expanded);
    }
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(before);
    // A disabled box says so and offers nothing.
    scale->setEnabled(false);
    EXPECT_TRUE(a->state().disabled);
    EXPECT_TRUE(a->actionInterface()->actionNames().isEmpty());
    a->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    settle();
    EXPECT_FALSE(a->state().expanded);
    scale->setEnabled(true);

    click(item(QStringLiteral("nav_settings")));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(item(QStringLiteral("settings_tab_bar")));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    const QStringList titles = item(QStringLiteral("settings_tab_bar"))->property("titles").toStringList();
    const char* panels[] = {"system_panel", "work_time_panel", "reports_panel", "display_panel"};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(item(QString::fromLatin1(panels[i])));
        ASSERT_NE(panel, nullptr) << panels[i];
        EXPECT_EQ(panel->role(), QAccessible::PropertyPage) << panels[i];
        EXPECT_EQ(panel->text(QAccessible::Name), titles.value(i)) << panels[i];
    }
}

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
