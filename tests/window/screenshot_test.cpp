// Screenshots of the window at start, light and dark, for review; also the
// contact page's texts.
#include <QAccessible>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QTest>

#include <functional>

#include "db/records.h"
#include "event_rows_model.h"
#include "events_state.h"
#include "reports_state.h"
#include "tags_workers_state.h"
#include "handlers/filter_state.h"
#include "list_models.h"
#include "window_fixture.h"

namespace {

// Builds the screenshot folder under the build directory and creates it with every missing parent;
// an existing folder is not an error, so each save can call this even when one test runs alone.
QString shot_dir() {
    const QString dir = QStringLiteral(VURNAL_BUILD_DIR) + QStringLiteral("/window-screenshots");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

TEST_F(WindowTest, ScreenshotLight) {
    // Passes the light scheme flag that the dark tests flip to true; the pixel check below depends
    // on it.
    load(false);
    facade_->set_app_version(QStringLiteral("4.1.22"));
    globals_->device_state()->set_show_scan_countdown(true);
    settle();
    const QImage image = window_->grabWindow();
    ASSERT_FALSE(image.isNull());
    // Samples one pixel near the top centre and needs an exact match, so any change to the light
    // palette's top colour fails this test before the image is saved.
    EXPECT_EQ(image.pixelColor(640, 5), QColor("#CCCBC9"));
    EXPECT_TRUE(image.save(shot_dir() + QStringLiteral("/main-light.png")));
}

TEST_F(WindowTest, ScreenshotDark) {
    load(true);
    globals_->device_state()->set_show_scan_countdown(true);
    facade_->set_connected_device_count(1);
    settle();
    const QImage image = window_->grabWindow();
    ASSERT_FALSE(image.isNull());
    // Same sample point as the light test, with the dark scheme's colour expected there.
    EXPECT_EQ(image.pixelColor(640, 5), QColor("#333333"));
    EXPECT_TRUE(image.save(shot_dir() + QStringLiteral("/main-dark.png")));
}

TEST_F(WindowTest, ContactPageShowsTheContactDetails) {
    load();
    auto* contact = globals_->company_contact();
    contact->set_name(QStringLiteral("Firma Sp. z o.o."));
    contact->set_phone(QStringLiteral("+48 12 345 67 89"));
    contact->set_web_text(QStringLiteral("www.example.com"));
    globals_->app_update_state()->set_current_version(QStringLiteral("4.1.22"));
    click(item("nav_about"));
    EXPECT_EQ(item("version")->property("text").toString(), QStringLiteral("Wersja: 4.1.22"));
    EXPECT_EQ(item("company")->property("text").toString(), QStringLiteral("Firma Sp. z o.o."));
    EXPECT_EQ(item("phone")->property("text").toString(), QStringLiteral("Tel: +48 12 345 67 89"));
    // No e-mail is set on the contact, so the label shows only its prefix.
    EXPECT_EQ(item("email")->property("text").toString(), QStringLiteral("E-mail: "));
    EXPECT_EQ(item("link_text")->property("text").toString(), QStringLiteral("www.example.com"));
    // The logo's word mark stays inside the logo with whatever font the machine has.
    QQuickItem* mark = item("logo_word_mark");
    ASSERT_NE(mark, nullptr);
    // paintedWidth is the width the text actually needs in the machine's font; if it exceeds the
    // item's width, the word mark spills out of the logo.
    EXPECT_LE(mark->property("paintedWidth").toDouble(), mark->width());
    const QImage image = window_->grabWindow();
    EXPECT_TRUE(image.save(shot_dir() + QStringLiteral("/contact-light.png")));
}

TEST_F(WindowTest, ScreenshotAddWorkerDialogAtEachScale) {
    load();
    QQuickItem* page = item("workers_page");
    ASSERT_NE(page, nullptr);
    // Each percent becomes a ui_scale factor (70 gives 0.7) and also names the file, for example
    // add-worker-150.png.
    for (const int percent : {70, 100, 150}) {
        set_prop("ui_scale", percent / 100.0);
        settle();
        click(item("add_button"));
        QObject* dialog = page->property("add_worker_dialog").value<QObject*>();
        ASSERT_NE(dialog, nullptr);
        // qWaitFor polls until the dialog reports opened and returns false on timeout, which ends
        // the test instead of grabbing a half-open dialog.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
        QTest::qWait(300);  // the buttons' colour animations
        EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/add-worker-%1.png").arg(percent)));
        // Closing before the next scale lets the next click open the dialog fresh; the loop leaves
        // ui_scale at 1.5, which the list screenshot below relies on.
        QMetaObject::invokeMethod(dialog, "close");
        settle();
    }
    // The scale choice's open list at 150 %, with its scroll bar.
    QQuickItem* box = item("scale_box");
    ASSERT_NE(box, nullptr);
    // The scale is still 1.5 from the last loop pass, so the open list is shot at that size.
    QMetaObject::invokeMethod(box, "open_list");
    QObject* list = box->property("popup").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }));
    QTest::qWait(300);
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/scale-list-150.png")));
}

TEST_F(WindowTest, ScreenshotPopups) {
    load();
    facade_->set_connected_device_count(1);
    facade_->set_fetch_device_name(QStringLiteral("M563 (wejście)"));
    facade_->raise("show_get_events_popup");
    // The event count is set after the popup is raised, so the popup shows the count given later.
    facade_->set_fetched_event_count(12);
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popup-get-events.png")));
    // Opens the new-tag popup over the events popup, so the second image shows both.
    facade_->app_window_invoke_new_tag(QStringLiteral("00A1B2C3D4"), QString());
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popup-new-tag.png")));
}

TEST_F(WindowTest, ScreenshotPopupsDark) {
    load(true);
    globals_->app_update_state()->set_available_version(QStringLiteral("4.2.0"));
    facade_->raise("show_close_update_popup");
    facade_->app_window_invoke_wifi_result(QStringLiteral("INVALID_WIFI"));
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popups-dark.png")));
}

TEST_F(WindowTest, ScreenshotTimeSyncScrollingAndIcon) {
    load();
    // A 150-pixel-high window is shorter than the time-sync popup, so the popup has to scroll; the
    // file name refers to this low window.
    window_->resize(900, 150);
    settle();
    facade_->app_window_invoke_time_sync_result(QStringLiteral("ERR_TIME_SYNC_DST_BLOCKED"),
                                                QStringLiteral("M562 (hala)"));
    settle();
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/popup-time-sync-low.png")));
    EXPECT_TRUE(window_->icon().pixmap(256, 256).save(shot_dir() + QStringLiteral("/window-icon.png")));
}

namespace {

// The events page in the program's window with a few dozen events of two workers.
void show_events_page(WindowTest& t, vurnal::globals::SharedGlobals& g) {
    // Names and ids pair by position: Anna Nowak is 1, Jan Kowalski is 2, matching the workerID
    // values set below.
    vurnal::handlers::apply_worker_list(g, {QStringLiteral("Anna Nowak"), QStringLiteral("Jan Kowalski")}, {1, 2});
    auto* events = g.events_state();
    events->selected_workers()->replace({1, 1});
    events->set_selected_worker_count(2);
    events->set_start_date({1, 3, 2025});
    events->set_end_date({31, 3, 2025});
    events->set_device_type_code(563);
    std::vector<vurnal::db::Event> list;
    const char* markers[] = {"Start", "Break", "Start", "Stop"};
    // Counts down from 35, so the 36 events go into the list newest first; odd i are Jan's and
    // even i are Anna's, and the marker cycles every four events.
    for (int i = 35; i >= 0; --i) {
        vurnal::db::Event e;
        e.id = i + 1;
        e.workerID = i % 2 + 1;
        e.temp_workerName = i % 2 ? "Jan Kowalski" : "Anna Nowak";
        e.temp_tag = i % 2 ? "00000000B2" : "00000000A1";
        e.temp_device_model = 563;
        e.temp_device_connection = 2;
        e.temp_device_alias = "Biuro";
        e.eventType = "RFID";
        e.eventMarker = markers[i % 4];
        // Only event 34 (i is 33, odd, so Jan's) is marked deleted, which the deleted-row test
        // looks for.
        e.eventSource = i == 33 ? "DELETED" : "USB";
        // Day is 1 + i/4, hour is 7 + (i%4)*3 and the minute digit is i%10; i = 35 gives
        // 2025-03-09T16:05:00Z, and each number is zero-padded to two digits.
        e.dateTime = QStringLiteral("2025-03-%1T%2:0%3:00Z")
                         .arg(1 + i / 4, 2, 10, QLatin1Char('0'))
                         .arg(7 + (i % 4) * 3, 2, 10, QLatin1Char('0'))
                         .arg(i % 10)
                         .toStdString();
        list.push_back(std::move(e));
    }
    vurnal::handlers::refresh_event_rows(g, list);
    // Selects the fourth row, which both the dark pixel check and the events_table case in
    // SelectedRows expect.
    events->set_selected_event_row(3);
    (void)t;
}

}  // namespace

TEST_F(WindowTest, ScreenshotEventsPageLight) {
    load(false);
    show_events_page(*this, *globals_);
    click(item(QStringLiteral("nav_events")));
    settle();
    ASSERT_TRUE(item(QStringLiteral("events_page"))->isVisible());
    QTest::qWait(300);
    EXPECT_TRUE(window_->grabWindow().save(shot_dir() + QStringLiteral("/events-light.png")));
}

TEST_F(WindowTest, ScreenshotEventsPageDark) {
    load(true);
    show_events_page(*this, *globals_);
    click(item(QStringLiteral("nav_events")));
    settle();
    QTest::qWait(300);
    const QImage image = window_->grabWindow();
    // The selected row (the fourth) has dark texts on the light accent.
    int darkest = 255;
    // Scans x 240–399 over a band for the fourth row of 34-pixel rows below a 54-pixel offset,
    // inset 5 pixels at top and bottom: y runs from 161 to 184.
    for (int x = 240; x < 400; ++x)
        for (int y = 20 + 34 + 3 * 34 + 5; y < 20 + 34 + 4 * 34 - 5; ++y)
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    // A lightness under 60 anywhere in the band means dark text is drawn on the light accent.
    EXPECT_LT(darkest, 60);
    EXPECT_TRUE(image.save(shot_dir() + QStringLiteral("/events-dark.png")));
}

namespace {

// The row item a table's list shows for `row`, scrolled into view.
QQuickItem* table_row(QQuickItem* table, int row) {
    // Returning null lets the caller's ASSERT_NE fail cleanly instead of dereferencing a missing
    // table.
    if (table == nullptr) return nullptr;
    auto* list = table->property("table_rows").value<QQuickItem*>();
    if (list == nullptr) return nullptr;
    // ListView creates delegates only for rows near the view, so the row is scrolled into view
    // first; otherwise itemAtIndex would return null.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 2));  // ListView.Contain
    // The short wait lets the view lay out and create the delegate before it is asked for.
    QTest::qWait(50);
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
    return item;
}

}  // namespace

// The bool parameter is the dark flag passed to load.
class SelectedRows : public WindowTest, public ::testing::WithParamInterface<bool> {};

// Each table selects its row in the colour its page is given: the workers
// and reports tables in the selection colour, the events and tags tables in
// the accent; the text on either is white in the light scheme, black in the dark.
TEST_P(SelectedRows, EachTableInItsColour) {
    const bool dark = GetParam();
    load(dark);
    auto& g = *globals_;
    const QList<QVariantList> workers = {{1, "Anna", "Nowak", "", "", "Anna Nowak", "", 1},
                                         {2, "Jan", "Kowalski", "", "", "Jan Kowalski", "", 1}};
    g.workers_state()->all_worker_rows()->replace(workers);
    g.workers_state()->worker_rows()->replace(workers);
    // Index 1 selects the second row, as in the tags and reports tables; the events table's fourth
    // row comes from show_events_page.
    g.workers_state()->set_selected_worker_row(1);
    const QList<QVariantList> tags = {{"00000000A1", "Anna Nowak", false}, {"00000000B2", "Jan Kowalski", true}};
    g.tags_state()->all_tag_rows()->replace(tags);
    g.tags_state()->tag_rows()->replace(tags);
    g.tags_state()->set_selected_tag_row(1);
    g.reports_state()->report_rows()->replace({{"Anna Nowak", "08:00", "16:00", "8:00", "praca", "", "2025-03-03", "a"},
                                               {"Anna Nowak", "08:00", "15:00", "7:00", "praca", "", "2025-03-04", "b"}});
    g.reports_state()->set_selected_report_row(1);
    show_events_page(*this, g);
    settle();

    // Expected colours per scheme; the selection and accent colours are compared exactly with the
    // row's color property.
    const QColor selection(dark ? "#FFCD60" : "#B85F00");
    const QColor accent(dark ? "#60CDFF" : "#005FB8");
    const QColor text_on_it(dark ? "#000000" : "#FFFFFF");
    const struct {
        const char* table;
        int row;
        QColor colour;
    } cases[] = {
        {"workers_table", 1, selection},
        {"reports_table", 1, selection},
        {"events_table", 3, accent},
        {"tags_table", 1, accent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QQuickItem* row = table_row(item(QString::fromLatin1(c.table)), c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->property("color").value<QColor>(), c.colour);
        // Its first cell's text.
        QQuickItem* text = nullptr;
        // Depth-first search for the first Text item with non-empty text. std::function lets the
        // lambda call itself, and the check at the top of the loop stops the search at every level
        // once a match is found.
        std::function<void(QQuickItem*)> first_text = [&](QQuickItem* i) {
            for (QQuickItem* child : i->childItems()) {
                if (text != nullptr) return;
                if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty()) text = child;
                else first_text(child);
            }
        };
        first_text(row);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->property("color").value<QColor>(), text_on_it);
    }
}

// Names the two instances Dark and Light instead of 0 and 1 in the test output.
INSTANTIATE_TEST_SUITE_P(Scheme, SelectedRows, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

// A deleted event's texts, struck through in the data, show plain in a
// struck font, and assistive tools read them plain; other rows are not struck.
TEST_F(WindowTest, DeletedEventRowsReadPlain) {
    load();
    show_events_page(*this, *globals_);
    click(item(QStringLiteral("nav_events")));
    const auto* rows = globals_->events_state()->event_rows();
    // Each index keeps the last matching row: deleted is the single DELETED row and kept is the
    // last other row.
    int deleted = -1, kept = -1;
    for (int r = 0; r < rows->count(); ++r) {
        if (rows->value(r, QStringLiteral("source")) == QStringLiteral("DELETED")) deleted = r;
        else kept = r;
    }
    ASSERT_GE(deleted, 0);
    ASSERT_GE(kept, 0);
    const QString worker = rows->value(deleted, QStringLiteral("worker"));
    // The data strikes texts through with the combining long stroke overlay U+0336 after each
    // character; the view must show them without it.
    ASSERT_TRUE(worker.contains(QChar(0x0336)));
    // The copy is needed because remove changes the string in place and worker is const.
    const QString plain_worker = QString(worker).remove(QChar(0x0336));

    QQuickItem* table = item(QStringLiteral("events_table"));
    for (const int r : {deleted, kept}) {
        SCOPED_TRACE(r == deleted ? "deleted" : "kept");
        QQuickItem* row = table_row(table, r);
        ASSERT_NE(row, nullptr);
        auto* cells = row->property("cells").value<QQuickItem*>();
        ASSERT_NE(cells, nullptr);
        const QList<QQuickItem*> list = cells->childItems();
        // Each row has six cells; the loop below indexes them 0–5.
        ASSERT_EQ(list.size(), 6);
        for (qsizetype i = 0; i < list.size(); ++i) {
            auto* text = list[i]->property("text_item").value<QQuickItem*>();
            ASSERT_NE(text, nullptr);
            const QString shown = text->property("text").toString();
            EXPECT_FALSE(shown.contains(QChar(0x0336))) << i;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(text);
            ASSERT_NE(a, nullptr);
            // Assistive tools must get the same plain text the cell shows.
            EXPECT_EQ(a->text(QAccessible::Name), shown) << i;
            // Every cell of a deleted event but its notes is struck.
            const bool struck = r == deleted && i < 5;
            EXPECT_EQ(text->property("font").value<QFont>().strikeOut(), struck) << i;
        }
        // The first cell's own text property, and not only its inner text item, must hold the
        // worker's name without the stroke characters.
        if (r == deleted) EXPECT_EQ(list[0]->property("text").toString(), plain_worker);
    }
}
