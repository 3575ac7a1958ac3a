// The devices page against the real database worker and the device handlers
// as start-up connects them: recorders seeded in vurnal.db become cards, the
// cards' texts and parts follow their rows, and the delete and forced update
// popups act as the user answers them (checked in the database file and on
// the update thread's channel).
#include "db/schema.h"
#include "db/worker.h"
#include "handlers/db_command_port.h"
#include "handlers/db_sink.h"
#include "handlers/device_workers.h"
#include "panel_states.h"
#include "../handlers/db_test_support.h"
#include "page_fixture.h"

#include <QSignalSpy>

#include <filesystem>

namespace vurnal::handlers {
namespace {

// The seed inserts these recorders as devices 1, 2 and 3 in this order, and the events' device_id
// values rely on that.
constexpr const char* kHala = "A4:CF:12:0B:3E:01";    // M563, serial link, alias "Hala 2", two events
constexpr const char* kBiuro = "A4:CF:12:0B:3E:02";   // M572, network, no alias, one event
constexpr const char* kOlder = "A4:CF:12:0B:3E:03";   // M562 over HID

// Written into the file before the worker opens it: three recorders, one worker with one card, and
// three events, so tests can see that deleting a recorder keeps its events.
constexpr const char* kSeed = R"(
INSERT INTO devices (mac, alias, model_number, connection) VALUES
  ('A4:CF:12:0B:3E:01', 'Hala 2', 563, 2), ('A4:CF:12:0B:3E:02', '', 572, 3), ('A4:CF:12:0B:3E:03', NULL, 562, 1);
INSERT INTO workers (first_name, last_name, position, department) VALUES ('Anna', 'Nowak', '', '');
INSERT INTO cards (token, worker_id) VALUES ('0012345678', 1);
INSERT INTO events (card_id, worker_id, device_id, occurred_at, event_type, event_marker, event_source) VALUES
  (1, 1, 1, '2025-03-03T07:00:00Z', 'Start', '', 'USB'), (1, 1, 1, '2025-03-03T15:00:00Z', 'Stop', '', 'USB'),
  (1, 1, 2, '2025-03-04T07:00:00Z', 'Start', '', 'USB');
)";

// Counts commands of alternative T that arrive on rx during the whole window, optionally copying
// them into seen. It never returns early, so a second, late command still raises the count.
template <class T, class C>
int count_of(Receiver<C>& rx, std::chrono::milliseconds within, std::vector<T>* seen = nullptr) {
    int n = 0;
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        // Running the Qt event loop lets clicks and handlers send commands while the window is
        // open.
        QCoreApplication::processEvents();
        // recv_for waits at most 1 ms; the inner loop drains everything already queued before the
        // deadline is checked again.
        while (auto c = rx.recv_for(1ms))
            if (auto* t = std::get_if<T>(&*c)) {
                ++n;
                if (seen) seen->push_back(*t);
            }
    }
    return n;
}

// Each test builds a fresh documents folder, seeded database, database worker, device wiring and
// page window.
class DevicesPage : public ::testing::Test {
protected:
    // One application object serves every test of the suite.
    static void SetUpTestSuite() {
        testing::ensure_app();
    }

    // The database file is seeded before the worker opens it. The sink gets the wiring's model
    // before the handlers connect, so the worker's first device list reaches the model the page
    // shows.
    DevicesPage() {
        documents = testing::test_documents();
        db_file = db::db_path(documents);
        testing::seed_database(db_file, kSeed);
        // The sink writes the worker's results into the window's globals; the worker timestamps
        // with the fixture's fixed clock.
        database = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock});
        // Device handlers send their database commands to this worker through the port.
        wired = std::make_unique<DeviceWiring>(&w.window, std::make_shared<DbCommandDevicePort>(database.sender));
        sink->set_device_model(wired->model());
        wired->set_update(update_tx);
        wired->connect_handlers(&w.window);
    }

    // The page view goes first; Shutdown is then queued to the worker and the send result is
    // ignored.
    ~DevicesPage() override {
        view.reset();
        (void)database.sender.send(db::Shutdown{});
    }

    void SetUp() override {
        // All three seeded recorders must reach the model before the window is built, so every
        // test starts with three cards.
        ASSERT_TRUE(wait_until([&] { return w.devices().count() == 3; })) << w.devices().count();
        view = std::make_unique<DevicesPageWindow>(&w.globals);
        ASSERT_TRUE(view->ok()) << view->error();
    }

    globals::DeviceState& state() { return w.state(); }
    // Returns -1 when the MAC is not in the model.
    int index_of(const char* mac) { return w.devices().index_of(mac).value_or(-1); }
    QQuickItem* card_of(const char* mac) { return view->card(index_of(mac)); }
    // Changes the row shown for `mac` as the device handlers would.
    void change(const char* mac, const std::function<void(device::DeviceInfo&)>& f) {
        // The row is copied, edited by f, written back, and the QML is settled, so assertions
        // right after a change see the updated card.
        const int i = index_of(mac);
        ASSERT_GE(i, 0) << mac;
        device::DeviceInfo row = *w.devices().row(i);
        f(row);
        w.devices().update_row(i, row);
        DevicesPageWindow::settle();
    }
    // A failed read gives empty rows, which then fail the comparison rather than throwing.
    Rows query(const char* sql) { return testing::read_db(db_file, sql).value_or(Rows{}); }

    testing::Window w;
    std::filesystem::path documents;
    std::filesystem::path db_file;
    // A fixed instant, so anything the worker timestamps does not depend on the wall clock.
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(std::chrono::system_clock::time_point(std::chrono::seconds(1'781'000'000)));
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker database;
    // Declared before wired, so the channel exists when the constructor hands update_tx to the
    // wiring; update_rx is what the update tests drain.
    std::pair<Sender<update::UpdateCommand>, Receiver<update::UpdateCommand>> update_channel =
        make_channel<update::UpdateCommand>();
    Sender<update::UpdateCommand>& update_tx = update_channel.first;
    Receiver<update::UpdateCommand>& update_rx = update_channel.second;
    std::unique_ptr<DeviceWiring> wired;
    std::unique_ptr<DevicesPageWindow> view;
};

// One row, its card's title and MAC line, and which of the six parts exist.
struct CardCase {
    const char* name;
    // A MAC, a device path or a diskmode: id, as the cases below use.
    std::string id;
    // usb_link_kind; the seed uses 1 for HID, 2 for serial and 3 for network, and the cases add 0.
    int32_t link;
    int32_t model;
    // hw_code; with link kind 3, the cases show 4 giving the W suffix and 6 the WiFi suffix.
    int32_t hw;
    std::string alias;
    bool usb, network, placeholder;
    int32_t firmware;
    std::string note;  // firmware_update_text
    QString title;
    QString mac_line;
    // status panel, firmware line, connection line, connecting note, text row, details row
    std::array<bool, 6> parts;
};

TEST_F(DevicesPage, CardTitlesMacLinesAndPartsFollowTheRow) {
    // The flags follow the parts order commented in CardCase; a connected, current recorder shows
    // everything except the connecting note and the text row.
    const std::array<bool, 6> connected_current{true, true, true, false, false, true};
    // Firmware 11 on a serial link loses only the status panel compared with firmware 12.
    const std::array<bool, 6> connected_older_fw{false, true, true, false, false, true};
    // A stored recorder that is not connected keeps only its connection line and details.
    const std::array<bool, 6> offline{false, false, true, false, false, true};
    // A placeholder still being connected shows the connecting note alone.
    const std::array<bool, 6> connecting{false, false, false, true, false, false};
    const std::array<bool, 6> older_with_note{false, true, true, false, true, true};
    // Comparing the pairs shows what decides the text. An empty alias gives ALIAS: -- and puts the
    // MAC in the short line. Link kind 1, or kind 0 with model 0, shows only the id. An
    // 8-character id shows as unknown while a 9-character one is printed.
    const std::vector<CardCase> cases = {
        {"serial, firmware 12", kHala, 2, 563, 0, "Hala 2", true, false, false, 12, "",
         "Rejestrator M563W (MAC: A4:CF:12:0B:3E:01) (ALIAS: Hala 2)", "M563W (Hala 2)", connected_current},
        {"serial, firmware 11", kHala, 2, 563, 0, "", true, false, false, 11, "",
         "Rejestrator M563W (MAC: A4:CF:12:0B:3E:01) (ALIAS: --)", "M563W (MAC:A4:CF:12:0B:3E:01)", connected_older_fw},
        {"network, hardware kind wins", kBiuro, 3, 572, 4, "", false, true, false, 13, "",
         "Rejestrator M572W (MAC: A4:CF:12:0B:3E:02) (ALIAS: --)", "M572W (MAC:A4:CF:12:0B:3E:02)", connected_current},
        {"network, WiFi kind", kBiuro, 3, 563, 6, "Brama", false, true, false, 12, "",
         "Rejestrator M563WiFi (MAC: A4:CF:12:0B:3E:02) (ALIAS: Brama)", "M563WiFi (Brama)", connected_current},
        {"kind 3 without hardware kind", kBiuro, 3, 562, 0, "", false, false, false, 12, "",
         "Rejestrator M562WiFi (MAC: A4:CF:12:0B:3E:02) (ALIAS: --)", "M562WiFi (MAC:A4:CF:12:0B:3E:02)", offline},
        {"kind 0, model 572, offline", kBiuro, 0, 572, 0, "", false, false, false, 0, "",
         "Rejestrator M572W (MAC: A4:CF:12:0B:3E:02) (ALIAS: --)", "M572W (MAC:A4:CF:12:0B:3E:02)", offline},
        {"kind 0, model 0", kBiuro, 0, 0, 0, "", true, false, false, 12, "Nie udało się pobrać manifestu",
         "Rejestrator A4:CF:12:0B:3E:02", "Nieznany (MAC:A4:CF:12:0B:3E:02)", older_with_note},
        {"kind 2, model 0", kBiuro, 2, 0, 0, "", false, false, false, 0, "",
         "Rejestrator M562W (MAC: A4:CF:12:0B:3E:02) (ALIAS: --)", "M562W (MAC:A4:CF:12:0B:3E:02)", offline},
        {"older HID recorder with a note", kOlder, 1, 563, 0, "Hala", true, false, false, 5, "Stare urządzenie",
         "Rejestrator A4:CF:12:0B:3E:03", "A4:CF:12:0B:3E:03", older_with_note},
        {"older HID recorder, model 562", kOlder, 1, 562, 0, "", true, false, false, 5, "",
         "Rejestrator A4:CF:12:0B:3E:03", "A4:CF:12:0B:3E:03", connected_older_fw},
        {"8-character id", "ABCDEFGH", 2, 562, 0, "", true, false, false, 12, "",
         "Rejestrator M562W (MAC: nieznany) (ALIAS: --)", "M562W (MAC: nieznany)", connected_current},
        {"9-character id", "ABCDEFGHI", 2, 562, 0, "", true, false, false, 12, "",
         "Rejestrator M562W (MAC: ABCDEFGHI) (ALIAS: --)", "M562W (MAC:ABCDEFGHI)", connected_current},
        {"disk mode being connected", "diskmode:1", 1, 0, 0, "", false, false, true, 0, "",
         "Rejestrator M56x — nawiązywanie połączenia", "diskmode:1", connecting},
        {"serial port being connected, firmware 12", "/dev/ttyACM0", 2, 0, 0, "", true, false, true, 12, "",
         "Rejestrator M5xxW — nawiązywanie połączenia", "M562W (MAC:/dev/ttyACM0)",
         {true, true, false, true, false, false}},
    };
    // Object names looked up inside the card, in the same order as CardCase::parts.
    const char* part_names[] = {"status_panel", "firmware_panel", "connection_panel",
                                "connecting_note", "text_row", "details_panel"};
    // One card shows every case in turn: its parts come and go with the row.
    const int row = index_of(kHala);
    // Hala's card is reused for every case; the loop relies on update_row keeping this item in
    // place.
    QQuickItem* card = view->card(row);
    ASSERT_TRUE(card);
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        device::DeviceInfo r;
        r.id = c.id;
        r.usb_link_kind = c.link;
        r.model_code = c.model;
        r.hw_code = c.hw;
        r.alias = c.alias;
        r.usb_connected = c.usb;
        r.network_online = c.network;
        r.placeholder = c.placeholder;
        r.firmware_number = c.firmware;
        r.firmware_update_text = c.note;
        // The whole row is replaced, so no case inherits fields from the previous one.
        w.devices().update_row(row, r);
        DevicesPageWindow::settle();
        EXPECT_EQ(card->property("title").toString(), c.title);
        EXPECT_EQ(card->property("mac_line").toString(), c.mac_line);
        EXPECT_EQ(text(DevicesPageWindow::item(card, {"title_item"})), c.title);
        for (size_t p = 0; p < 6; ++p)
            EXPECT_EQ(DevicesPageWindow::item(card, {part_names[p]}) != nullptr, c.parts[p]) << part_names[p];
        // The card is 24 taller than its rows, their gaps and its padding.
        const double rows_height = card->property("content_height").toDouble();
        EXPECT_DOUBLE_EQ(card->height(), rows_height + 48);
    }
}

TEST_F(DevicesPage, ReaderTileThenUsbCardsThenStoredRecordersTwelveApart) {
    // A disk-mode placeholder and a serial placeholder go into their own lists; together with one
    // reader tile they sit above the stored recorders.
    device::DeviceInfo hid;
    hid.id = "diskmode:/media/VURNAL";
    hid.usb_link_kind = 1;
    hid.placeholder = true;
    device::DeviceInfo serial;
    serial.id = "/dev/ttyACM0";
    serial.usb_link_kind = 2;
    serial.placeholder = true;
    state().serial_devices()->replace_all({serial});
    state().hid_devices()->replace_all({hid});
    // A reader entry is id, name and four flags in the order ok, failed, connecting, declined;
    // only connecting is set here, and the status text reflects it.
    state().desk_readers()->replace({{QStringLiteral("-42"), QStringLiteral("Czytnik RFID M681"), false, false, true, false}});
    DevicesPageWindow::settle();

    // The expected order is the reader tile, then the HID card, then the serial card, then the
    // three stored cards: six entries.
    std::vector<QQuickItem*> entries = {view->entry("reader_tiles", 0), view->entry("hid_cards", 0),
                                        view->entry("serial_cards", 0)};
    for (int i = 0; i < w.devices().count(); ++i) entries.push_back(view->card(i));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0]->y(), 0);
    for (size_t i = 1; i < entries.size(); ++i) {
        ASSERT_TRUE(entries[i]);
        // Each entry starts 12 below the previous one's bottom: an entry at y 0 with height 100
        // puts the next one at 112.
        EXPECT_DOUBLE_EQ(entries[i]->y(), entries[i - 1]->y() + entries[i - 1]->height() + 12) << i;
        EXPECT_EQ(entries[i]->width(), entries[0]->width());
    }
    // Entries are 10 narrower than the page.
    EXPECT_EQ(entries[0]->width(), view->page()->width() - 10);
    EXPECT_EQ(text(DevicesPageWindow::item(entries[0], {"status_text"})),
              QStringLiteral("Czytnik RFID M681 — nawiązywanie połączenia"));
    EXPECT_EQ(entries[1]->property("title").toString(), QStringLiteral("Rejestrator M56x — nawiązywanie połączenia"));
    EXPECT_EQ(entries[2]->property("title").toString(), QStringLiteral("Rejestrator M5xxW — nawiązywanie połączenia"));

    // An empty scan result empties its own list only.
    state().hid_devices()->replace_all({});
    DevicesPageWindow::settle();
    EXPECT_EQ(view->entry("hid_cards", 0), nullptr);
    EXPECT_NE(view->entry("serial_cards", 0), nullptr);
    EXPECT_NE(view->card(0), nullptr);
}

// The column is as wide as the page, or as its widest element needs: in a
// narrow window every card keeps that width and the page scrolls sideways.
TEST_F(DevicesPage, NarrowWindowScrollsSidewaysAndCardsKeepTheirWidth) {
    // A connected recorder with firmware 13, CSV capability and SD status 1 fills its connection
    // line. With both switches raised, the service menu and its CSV entry make the line wider.
    change(kHala, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 13;
        r.current_version_str = "1.0.13";
        r.csv_capable = true;
        r.sd_status = 1;
        r.clock_text = "[USB] 03-03-2025   07:00:05";
    });
    state().set_service_actions_visible(true);
    state().set_events_csv_enabled(true);
    auto* scroll = view->page()->property("scroll").value<QQuickItem*>();
    ASSERT_TRUE(scroll);
    // content_minimum_width is what the widest element needs; content_width is what the scroll
    // view actually lays out.
    const auto minimum = [&] { return view->page()->property("content_minimum_width").toDouble(); };
    const auto content = [&] { return scroll->property("content_width").toDouble(); };
    const auto h_bar = [&] { return scroll->property("h_bar_visible").toBool(); };
    // Every card must be exactly width wide and never under its own minimum. Each of its rows must
    // end within the card's 12 right padding (half a pixel of tolerance) without being squeezed
    // below its implicit width.
    const auto cards_keep = [&](double width) {
        for (int i = 0; i < w.devices().count(); ++i) {
            QQuickItem* card = view->card(i);
            EXPECT_DOUBLE_EQ(card->width(), width) << i;
            EXPECT_GE(card->width(), card->property("minimum_width").toDouble()) << i;
            // Nothing of the card's rows sticks out of it.
            for (const char* part : {"connection_panel", "details_panel", "firmware_panel"}) {
                auto* item = DevicesPageWindow::item(card, {part});
                if (!item) continue;
                const double right = item->mapToItem(card, QPointF(item->width(), 0)).x();
                EXPECT_LE(right, card->width() - 12 + 0.5) << i << " " << part;
                EXPECT_GE(item->width() + 0.5, item->implicitWidth()) << i << " " << part;
            }
        }
    };
    DevicesPageWindow::settle();
    // The service menu alone needs 8 + 170 + 3 x 160 + 3 x 6 = 676 beside the connection text.
    ASSERT_GT(minimum(), 676 + 24);

    // At 1045 wide the page is wider than the minimum: the content fills the page width minus 10,
    // and no horizontal bar appears.
    view->window()->resize(1045, 880);
    DevicesPageWindow::settle();
    ASSERT_GT(view->page()->width() - 10, minimum());
    EXPECT_DOUBLE_EQ(content(), view->page()->width() - 10);
    EXPECT_FALSE(h_bar());
    cards_keep(content());

    // At 520 the minimum wins: the content stays at the minimum, the bar appears, and scrolling
    // reaches exactly the overflow, which is the minimum minus the visible width.
    view->window()->resize(520, 880);
    DevicesPageWindow::settle();
    EXPECT_DOUBLE_EQ(content(), minimum());
    EXPECT_TRUE(h_bar());
    EXPECT_DOUBLE_EQ(scroll->property("max_scroll_x").toDouble(), minimum() - (view->page()->width() - 10));
    cards_keep(minimum());
    EXPECT_FALSE(view->shot("page_narrow").isEmpty());

    // A longer title widens the content; the cards follow it.
    const double before = minimum();
    // A 40-character alias lengthens Biuro's title beyond any other element.
    change(kBiuro, [](device::DeviceInfo& r) { r.alias = std::string(40, 'W'); });
    EXPECT_GT(minimum(), before);
    EXPECT_DOUBLE_EQ(content(), minimum());
    cards_keep(minimum());
    // Clearing the alias brings the minimum back to exactly its earlier value, so the width is
    // recomputed and not only grown.
    change(kBiuro, [](device::DeviceInfo& r) { r.alias.clear(); });
    EXPECT_DOUBLE_EQ(minimum(), before);

    // Widening again hides the bar and returns the horizontal scroll to 0.
    view->window()->resize(1045, 880);
    DevicesPageWindow::settle();
    EXPECT_FALSE(h_bar());
    EXPECT_DOUBLE_EQ(scroll->property("viewport_x").toDouble(), 0);
    state().set_service_actions_visible(false);
}

// The delete button of a recorder that is not connected opens the question;
// Escape and Anuluj leave the recorder, Return and Usuń remove it from the
// database while its events stay stored, detached from it.
TEST_F(DevicesPage, DeleteByEscapeAnulujReturnAndUsunInTheDatabase) {
    // Reads the database file directly, so the check does not depend on the page's model.
    const auto devices_left = [&] { return query("SELECT mac FROM devices ORDER BY mac"); };
    // Clicks the card's delete button and waits for the popup; returns false on timeout.
    const auto open_delete = [&](const char* mac) {
        view->click(DevicesPageWindow::item(card_of(mac), {"details_panel", "delete_button"}));
        return wait_until([&] { return view->popup_open("delete_popup"); });
    };
    // Counts delete_device emissions, which must come only from a confirmation.
    QSignalSpy deletes(&state(), &globals::DeviceState::delete_device);

    ASSERT_TRUE(open_delete(kBiuro));
    QObject* popup = view->popup("delete_popup");
    // Biuro is titled M572WiFi from its seeded model and network connection, with the MAC in place
    // of its empty alias.
    EXPECT_EQ(popup->property("title").toString(), QStringLiteral("Rejestrator M572WiFi (MAC:A4:CF:12:0B:3E:02)"));
    EXPECT_EQ(text(DevicesPageWindow::item(popup, {"first_message"})),
              QStringLiteral("Czy na pewno usunąć to urządzenie?"));
    EXPECT_EQ(text(DevicesPageWindow::item(popup, {"second_message"})),
              QStringLiteral("Po usunięciu będzie można je przywrócić wyłącznie przez ponowne podłączenie do "
                             "komputera przez USB."));
    // Opening the question records the MAC and raises the request counter from 0 to 1.
    EXPECT_EQ(state().delete_device_mac(), QString::fromLatin1(kBiuro));
    EXPECT_EQ(state().delete_device_request(), 1);
    view->key(Qt::Key_Escape);
    ASSERT_TRUE(wait_until([&] { return view->popup("delete_popup") == nullptr; }));

    ASSERT_TRUE(open_delete(kBiuro));
    view->click(DevicesPageWindow::item(view->popup("delete_popup"), {"cancel_button", "item"}));
    ASSERT_TRUE(wait_until([&] { return view->popup("delete_popup") == nullptr; }));
    EXPECT_EQ(deletes.count(), 0);

    ASSERT_TRUE(open_delete(kHala));
    EXPECT_EQ(view->popup("delete_popup")->property("title").toString(),
              QStringLiteral("Rejestrator M563W (Hala 2)"));
    // Return confirms, unlike Escape.
    view->key(Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return view->popup("delete_popup") == nullptr; }));
    // The commands are served in order: had Escape or Anuluj sent anything,
    // it would show by now.
    ASSERT_TRUE(wait_until([&] { return devices_left().size() == 2; }));
    EXPECT_EQ(devices_left(), (Rows{{kBiuro}, {kOlder}}));
    // The page builds its cards anew from the refreshed list: wait for them.
    ASSERT_TRUE(wait_until([&] { return w.devices().count() == 2; }));
    // Flushes deferred deletions, so the old card items are gone before card_of looks up Biuro's
    // new card.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(open_delete(kBiuro));
    // Usuń confirms by click; with the earlier Return that makes two emissions.
    view->click(DevicesPageWindow::item(view->popup("delete_popup"), {"confirm_button"}));
    ASSERT_TRUE(wait_until([&] { return devices_left() == Rows{{kOlder}}; }));
    ASSERT_TRUE(wait_until([&] { return w.devices().count() == 1; }));
    EXPECT_EQ(deletes.count(), 2);
    // Every event is still there, none points at a recorder any more.
    EXPECT_EQ(query("SELECT COUNT(*), COUNT(device_id) FROM events"), (Rows{{"3", "0"}}));
    EXPECT_EQ(view->open_popup_count(), 0);
}

// Without a Cancel caption the question has the delete button alone, and
// Escape still only closes it: it never deletes.
TEST_F(DevicesPage, EscapeNeverDeletesAlsoWithoutACancelButton) {
    // An empty caption leaves the popup with no cancel button.
    w.globals.ui_texts()->setProperty("btn_cancel", QString());
    view->click(DevicesPageWindow::item(card_of(kBiuro), {"details_panel", "delete_button"}));
    QObject* popup = view->popup("delete_popup");
    ASSERT_TRUE(popup && view->popup_open("delete_popup"));
    EXPECT_EQ(DevicesPageWindow::item(popup, {"cancel_button", "item"}), nullptr);
    QQuickItem* confirm = DevicesPageWindow::item(popup, {"confirm_button"});
    // The lone confirm button is centred: its midpoint sits at half the content width.
    EXPECT_DOUBLE_EQ(confirm->x() + confirm->width() / 2, popup->property("content_width").toDouble() / 2);
    QSignalSpy deletes(&state(), &globals::DeviceState::delete_device);
    view->key(Qt::Key_Escape);
    ASSERT_TRUE(wait_until([&] { return view->popup("delete_popup") == nullptr; }));
    EXPECT_EQ(deletes.count(), 0);
}

TEST_F(DevicesPage, DeleteIsOfferedOnlyForARecorderThatIsNotConnected) {
    // A USB-connected recorder cannot be deleted: its button is disabled at opacity 0.45, and a
    // click neither opens the popup nor raises the counter.
    change(kHala, [](device::DeviceInfo& r) { r.usb_connected = true; });
    QQuickItem* del = DevicesPageWindow::item(card_of(kHala), {"details_panel", "delete_button"});
    ASSERT_TRUE(del);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_DOUBLE_EQ(del->opacity(), 0.45);
    view->click(del);
    EXPECT_EQ(view->popup("delete_popup"), nullptr);
    EXPECT_EQ(state().delete_device_request(), 0);

    // A second request while the question is open replaces it.
    state().set_delete_device_name(QStringLiteral("A"));
    state().set_delete_device_request(1);
    QObject* first = view->popup("delete_popup");
    state().set_delete_device_name(QStringLiteral("B"));
    state().set_delete_device_request(2);
    QObject* second = view->popup("delete_popup");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Both popups exist for a moment; only the second one stays open.
    ASSERT_TRUE(wait_until([&] { return view->open_popup_count() == 1; }));
    EXPECT_EQ(second->property("title").toString(), QStringLiteral("Rejestrator B"));
    // The counter stops at the largest 32-bit value.
    state().set_delete_device_request(2147483647);
    // Invoking request_delete on Biuro's details panel leaves the counter at its ceiling but still
    // stores Biuro's MAC.
    QMetaObject::invokeMethod(DevicesPageWindow::item(card_of(kBiuro), {"details_panel"}), "request_delete");
    EXPECT_EQ(state().delete_device_request(), 2147483647);
    EXPECT_EQ(state().delete_device_mac(), QString::fromLatin1(kBiuro));
}

TEST_F(DevicesPage, ForcedUpdateAsksFirstAndContinueRaisesOneUpdate) {
    // The available number 13 equals the recorder's 13, so nothing is newer: the button has no
    // attention mark and asks before updating.
    change(kHala, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 13;
        r.current_version_str = "1.0.13";
        r.available_firmware_number = 13;
    });
    QQuickItem* update = DevicesPageWindow::item(card_of(kHala), {"details_panel", "update_button"});
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->property("attention").toBool());

    view->click(update);
    ASSERT_TRUE(view->popup_open("forced_update_popup"));
    QObject* popup = view->popup("forced_update_popup");
    EXPECT_EQ(popup->property("title").toString(), QStringLiteral("Rejestrator M563W (Hala 2)"));
    EXPECT_EQ(text(DevicesPageWindow::item(popup, {"message_text"})),
              QStringLiteral("Wygląda na to, że rejestrator jest zaktualizowany do najnowszej wersji. Czy kontynuować?"));
    // The question has a fixed height of 260.
    EXPECT_EQ(popup->property("height").toDouble(), 260);
    // Anuluj sends nothing.
    view->click(DevicesPageWindow::item(popup, {"cancel_button", "item"}));
    ASSERT_TRUE(wait_until([&] { return view->popup("forced_update_popup") == nullptr; }));
    // count_of watches the full 300 ms, so a late command would also be counted.
    EXPECT_EQ(count_of<update::DownloadFirmware>(update_rx, 300ms), 0);

    // Kontynuuj raises exactly one update, for the recorder named; keys do nothing.
    view->click(update);
    ASSERT_TRUE(view->popup_open("forced_update_popup"));
    // Neither Return nor Escape closes this popup; only its buttons do.
    view->key(Qt::Key_Return);
    view->key(Qt::Key_Escape);
    EXPECT_TRUE(view->popup_open("forced_update_popup"));
    view->click(DevicesPageWindow::item(view->popup("forced_update_popup"), {"confirm_button"}));
    ASSERT_TRUE(wait_until([&] { return view->popup("forced_update_popup") == nullptr; }));
    std::vector<update::DownloadFirmware> sent;
    EXPECT_EQ(count_of<update::DownloadFirmware>(update_rx, 300ms, &sent), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mac, kHala);
    EXPECT_EQ(sent[0].model_code, 563u);
    EXPECT_EQ(state().popup_device_name(), QStringLiteral("M563W (Hala 2)"));
    // Each of the two openings raised force_update_request, so it reads 2.
    EXPECT_EQ(state().force_update_request(), 2);
}

TEST_F(DevicesPage, NewerFirmwareStartsTheUpdateWithoutAsking) {
    // Firmware 14 on offer, above the recorder's 12, marks the button and sends the download at
    // once, without raising force_update_request.
    change(kBiuro, [](device::DeviceInfo& r) {
        r.network_online = true;
        r.firmware_number = 12;
        r.update_available = true;
        r.available_firmware_number = 14;
    });
    QQuickItem* update = DevicesPageWindow::item(card_of(kBiuro), {"details_panel", "update_button"});
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->property("attention").toBool());
    view->click(update);
    EXPECT_EQ(view->popup("forced_update_popup"), nullptr);
    EXPECT_EQ(count_of<update::DownloadFirmware>(update_rx, 300ms), 1);
    // The name uses WiFi for Biuro's seeded network connection and the MAC for its empty alias.
    EXPECT_EQ(state().popup_device_name(), QStringLiteral("M572WiFi (MAC:A4:CF:12:0B:3E:02)"));
    EXPECT_EQ(state().force_update_request(), 0);
}

// After a failed firmware check the recorder is not known to be up to date:
// the question repeats the card's message instead of saying so.
TEST_F(DevicesPage, ForcedUpdateAfterAFailedCheckSaysWhatTheCardSays) {
    change(kHala, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 13;
        r.firmware_update_text = "Nie udało się pobrać manifestu";
    });
    EXPECT_EQ(text(DevicesPageWindow::item(card_of(kHala), {"firmware_panel", "text_row"})),
              QStringLiteral("Nie udało się pobrać manifestu"));
    view->click(DevicesPageWindow::item(card_of(kHala), {"details_panel", "update_button"}));
    ASSERT_TRUE(view->popup_open("forced_update_popup"));
    // The card's note is followed by the usual question, joined with one space.
    EXPECT_EQ(text(DevicesPageWindow::item(view->popup("forced_update_popup"), {"message_text"})),
              QStringLiteral("Nie udało się pobrać manifestu Czy kontynuować?"));
}

TEST_F(DevicesPage, ConfigureButtonPointsTheConfigurationAtTheRecorderAndOpensIt) {
    change(kHala, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 11;
    });
    // A minimal popup replaces the configuration component. Its after_show sets shown_tab to 1, so
    // reading 1 later shows that the page called after_show once the popup opened.
    QQmlComponent stand_in(&view->engine());
    stand_in.setData("import QtQuick\nimport QtQuick.Controls\nPopup { property int shown_tab: -1\n"
                     "function after_show() { shown_tab = 1 } }",
                     QUrl(QStringLiteral("qrc:/devices_test/ConfigurationStandIn.qml")));
    view->page()->setProperty("configuration_popup_component", QVariant::fromValue(&stand_in));
    // A non-zero tab beforehand shows that opening resets it to 0.
    state().set_config_tab(3);
    // Taken before the click, so the handler's read request shows up as exactly one increment.
    const int reads = state().panel_request_id();

    QQuickItem* configure = DevicesPageWindow::item(card_of(kHala), {"details_panel", "configure_button"});
    ASSERT_TRUE(configure && configure->isEnabled());
    view->click(configure);
    EXPECT_EQ(state().config_popup_request(), 1);
    EXPECT_EQ(state().panel_device_mac(), QString::fromLatin1(kHala));
    EXPECT_EQ(state().config_device_identity(), QStringLiteral("M563W (MAC: A4:CF:12:0B:3E:01)"));
    EXPECT_EQ(state().config_device_alias(), QStringLiteral("Hala 2"));
    EXPECT_EQ(state().config_alias_input(), QStringLiteral("Hala 2"));
    EXPECT_EQ(state().panel_text(), QStringLiteral("M562W"));
    EXPECT_TRUE(state().config_model_m563_or_m572());
    EXPECT_TRUE(state().config_model_m563());
    EXPECT_TRUE(state().wifi_tab_blocked());
    EXPECT_EQ(state().config_tab(), 0);
    EXPECT_EQ(state().brightness_slider(), 10.0);
    EXPECT_EQ(state().pending_contrast(), -1);
    // The handler took the read request: a recorder with firmware 11 cannot
    // be configured, so nothing is loading.
    EXPECT_EQ(state().panel_request_id(), reads + 1);
    EXPECT_FALSE(state().panel_loading());
    ASSERT_TRUE(view->popup_open("configuration_popup"));
    EXPECT_EQ(view->popup("configuration_popup")->property("shown_tab").toInt(), 1);
    EXPECT_TRUE(state().config_open());

    // Again: the old popup goes, a fresh one comes.
    QObject* first = view->popup("configuration_popup");
    // A second click replaces the open popup rather than adding another.
    view->click(configure);
    ASSERT_TRUE(wait_until([&] { return view->open_popup_count() == 1; }));
    EXPECT_NE(view->popup("configuration_popup"), first);
    // Closing through the page's function also clears config_open.
    QMetaObject::invokeMethod(view->page(), "close_configuration_popup");
    ASSERT_TRUE(wait_until([&] { return view->open_popup_count() == 0; }));
    EXPECT_FALSE(state().config_open());
}

TEST_F(DevicesPage, SyncAndFetchAskTheProgramForAConnectedRecorder) {
    QQuickItem* details = DevicesPageWindow::item(card_of(kHala), {"details_panel"});
    QQuickItem* sync = DevicesPageWindow::item(details, {"sync_button"});
    QQuickItem* fetch = DevicesPageWindow::item(details, {"fetch_button"});
    ASSERT_TRUE(sync && fetch);
    // Both buttons are disabled while the recorder is not connected.
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_FALSE(fetch->isEnabled());

    change(kHala, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 12;
        // time_sync_mode 0 with an empty clock_text marks the sync button for attention and puts
        // the clock error mark after a dash.
        r.time_sync_mode = 0;
    });
    EXPECT_TRUE(sync->property("attention").toBool());
    EXPECT_EQ(text(DevicesPageWindow::item(card_of(kHala), {"status_panel", "clock_line"})),
              QStringLiteral("— [BŁĄD ZEGARA]"));
    QSignalSpy syncs(&state(), &globals::DeviceState::sync_device_time);
    QSignalSpy fetches(&state(), &globals::DeviceState::device_command_a);
    view->click(sync);
    view->click(fetch);
    // Each click emits its signal once, with the MAC as first argument.
    ASSERT_EQ(syncs.count(), 1);
    EXPECT_EQ(syncs[0][0].toString(), QString::fromLatin1(kHala));
    ASSERT_EQ(fetches.count(), 1);
    EXPECT_EQ(fetches[0][0].toString(), QString::fromLatin1(kHala));
    EXPECT_EQ(state().fetch_device_mac(), QString::fromLatin1(kHala));
    EXPECT_EQ(state().popup_device_name(), QStringLiteral("M563W (Hala 2)"));
}

// Nothing raises the service switch; with it raised by hand the entries work.
TEST_F(DevicesPage, ServiceMenuEntriesWorkWhileTheSwitchIsRaised) {
    // Firmware 13, CSV capability and SD status 1 are what the CSV entry needs later; the menu
    // itself appears only once service actions are visible.
    change(kHala, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 13;
        r.csv_capable = true;
        r.sd_status = 1;
    });
    QQuickItem* connection = DevicesPageWindow::item(card_of(kHala), {"connection_panel"});
    ASSERT_TRUE(connection);
    EXPECT_EQ(text(DevicesPageWindow::item(connection, {"connection_text"})), QStringLiteral("Podłączone (USB)"));
    EXPECT_EQ(DevicesPageWindow::item(connection, {"menu"}), nullptr);

    state().set_service_actions_visible(true);
    DevicesPageWindow::settle();
    QQuickItem* menu = DevicesPageWindow::item(connection, {"menu"});
    ASSERT_TRUE(menu);
    EXPECT_EQ(DevicesPageWindow::item(menu, {"csv_entry"}), nullptr);
    // Packed to the right end of the connection line.
    EXPECT_DOUBLE_EQ(menu->mapToItem(connection, QPointF(menu->width(), 0)).x(), connection->width());

    // The file dialog of the firmware entry is the handler's; only the request is checked.
    QObject::disconnect(&state(), &globals::DeviceState::import_firmware, nullptr, nullptr);
    QSignalSpy resets(&state(), &globals::DeviceState::reset_wifi);
    QSignalSpy files(&state(), &globals::DeviceState::import_firmware);
    QSignalSpy erases(&state(), &globals::DeviceState::erase_event_memory);
    QSignalSpy csv(&state(), &globals::DeviceState::download_events_csv);
    view->click(DevicesPageWindow::item(menu, {"wifi_reset_entry"}));
    EXPECT_EQ(state().wifi_result_device_name(), QStringLiteral("M563W (Hala 2)"));
    view->click(DevicesPageWindow::item(menu, {"firmware_file_entry"}));
    // Clearing the name first shows that the erase entry sets it again itself.
    state().set_popup_device_name({});
    view->click(DevicesPageWindow::item(menu, {"erase_entry"}));
    EXPECT_EQ(state().popup_device_name(), QStringLiteral("M563W (Hala 2)"));
    ASSERT_EQ(resets.count(), 1);
    ASSERT_EQ(files.count(), 1);
    ASSERT_EQ(erases.count(), 1);
    EXPECT_EQ(erases[0][0].toString(), QString::fromLatin1(kHala));

    // The events-CSV entry only with its own switch, firmware 13 and a CSV-capable card.
    state().set_events_csv_enabled(true);
    DevicesPageWindow::settle();
    QQuickItem* csv_entry = DevicesPageWindow::item(menu, {"csv_entry"});
    ASSERT_TRUE(csv_entry);
    // The CSV entry is a fixed 170 wide, the width counted in the narrow-window test's menu sum.
    EXPECT_EQ(csv_entry->width(), 170);
    EXPECT_TRUE(csv_entry->isEnabled());
    view->click(csv_entry);
    EXPECT_EQ(csv.count(), 1);
    // SD status 2 keeps the entry but disables and dims it; firmware 12 then removes it.
    change(kHala, [](device::DeviceInfo& r) { r.sd_status = 2; });
    EXPECT_FALSE(csv_entry->isEnabled());
    EXPECT_DOUBLE_EQ(csv_entry->opacity(), 0.5);
    change(kHala, [](device::DeviceInfo& r) { r.firmware_number = 12; });
    EXPECT_EQ(DevicesPageWindow::item(menu, {"csv_entry"}), nullptr);

    // A recorder on the network only: nothing to clear over USB.
    change(kBiuro, [](device::DeviceInfo& r) { r.network_online = true; });
    QQuickItem* net_menu = DevicesPageWindow::item(card_of(kBiuro), {"connection_panel", "menu"});
    ASSERT_TRUE(net_menu);
    EXPECT_FALSE(DevicesPageWindow::item(net_menu, {"erase_entry"})->isEnabled());
    EXPECT_FALSE(DevicesPageWindow::item(net_menu, {"wifi_reset_entry"})->isEnabled());
    EXPECT_TRUE(DevicesPageWindow::item(net_menu, {"firmware_file_entry"})->isEnabled());
    // An older recorder has the clearing entry alone.
    change(kOlder, [](device::DeviceInfo& r) { r.usb_connected = true; });
    QQuickItem* old_menu = DevicesPageWindow::item(card_of(kOlder), {"connection_panel", "menu"});
    ASSERT_TRUE(old_menu);
    EXPECT_EQ(DevicesPageWindow::item(old_menu, {"wifi_reset_entry"}), nullptr);
    EXPECT_EQ(DevicesPageWindow::item(old_menu, {"firmware_file_entry"}), nullptr);
    EXPECT_TRUE(DevicesPageWindow::item(old_menu, {"erase_entry"})->isEnabled());
    state().set_service_actions_visible(false);
    state().set_events_csv_enabled(false);
}

TEST_F(DevicesPage, DeskReaderTileFollowsTheReaderAndAsksForItsSettings) {
    // The flags are in the order the reader entry takes them, followed by the expected texts and
    // whether the settings button is enabled.
    struct ReaderCase {
        const char* name;
        bool ok, failed, connecting, declined;
        QString status, failed_note, result_note;
        bool button;
    };
    const QString name = QStringLiteral("Czytnik RFID M681");
    // The button is enabled only in the two wrong-format cases. Declining changes a wrong format's
    // result note but not the button. A right format disables the button even when declined.
    const std::vector<ReaderCase> cases = {
        {"connecting", false, false, true, false, name + " — nawiązywanie połączenia", {}, {}, false},
        {"connecting and failed", false, true, true, false, name + " — nawiązywanie połączenia",
         "Nawiązywanie połączenia nie powiodło się", {}, false},
        {"format right though declined", true, false, false, true, name, {}, "Format danych poprawny", false},
        {"format wrong", false, false, false, false, name, {}, "Format danych niepoprawny", true},
        {"format wrong, declined", false, false, false, true, name, {}, "Format nieprawidłowy - czytnik nieaktywny",
         true},
    };
    QSignalSpy asks(&state(), &globals::DeviceState::desk_reader_action);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state().desk_readers()->replace({{QStringLiteral("123456"), name, c.ok, c.failed, c.connecting, c.declined}});
        DevicesPageWindow::settle();
        QQuickItem* tile = view->entry("reader_tiles", 0);
        ASSERT_TRUE(tile);
        EXPECT_EQ(text(DevicesPageWindow::item(tile, {"status_text"})), c.status);
        QQuickItem* failed = DevicesPageWindow::item(tile, {"failed_note"});
        QQuickItem* result = DevicesPageWindow::item(tile, {"result_note"});
        // A missing note reads as empty text.
        EXPECT_EQ(failed ? text(failed) : QString(), c.failed_note);
        EXPECT_EQ(result ? text(result) : QString(), c.result_note);
        QQuickItem* button = DevicesPageWindow::item(tile, {"settings_button"});
        EXPECT_EQ(button->isEnabled(), c.button);
        // Disabled buttons are dimmed to 0.45.
        EXPECT_DOUBLE_EQ(button->opacity(), c.button ? 1.0 : 0.45);
        EXPECT_GE(button->width(), 80);
        const int before = asks.count();
        view->click(button);
        // A disabled button emits nothing on click, so the count grows only for enabled ones.
        EXPECT_EQ(asks.count(), before + (c.button ? 1 : 0));
    }
    // Two clicks reached desk_reader_action, the first carrying the reader id.
    ASSERT_EQ(asks.count(), 2);
    EXPECT_EQ(asks[0][0].toString(), QStringLiteral("123456"));
    // No reader, no tile.
    state().desk_readers()->replace({});
    DevicesPageWindow::settle();
    EXPECT_EQ(view->entry("reader_tiles", 0), nullptr);
}

TEST_F(DevicesPage, FirmwareLineAndBatteryStateOfACurrentRecorder) {
    // Fields set on Biuro's row, followed by the expected version line, whether the spinner shows,
    // and the three notes, which are empty when the item is absent.
    struct FirmwareCase {
        const char* name;
        std::string version;
        bool checking, offered, confirmed, downloading;
        int32_t available;
        std::string available_text, note;
        QString version_line;
        bool spinner;
        QString note_text, offer, current;
    };
    // An empty version shows the checking text. An offer shows the available number, or
    // available_version_str when set. update_confirmed with the version already current turns the
    // offer into the up-to-date note. Downloading hides all three notes. A failed check shows its
    // own note.
    const std::vector<FirmwareCase> cases = {
        {"version unknown, check running", "", true, false, false, false, 0, "", "", "sprawdzanie wersji...", true, {},
         {}, {}},
        {"newer firmware by number", "1.0.12", false, true, false, false, 13, "", "", "Wersja firmware: 1.0.12", false,
         {}, "→ dostępna wersja 13", {}},
        {"newer firmware by text, check running", "1.0.12", true, true, false, false, 13, "1.0.13", "",
         "Wersja firmware: 1.0.12", true, {}, "→ dostępna wersja 1.0.13", {}},
        {"offer taken back by the recorder's version", "1.0.13", false, true, true, false, 13, "", "",
         "Wersja firmware: 1.0.13", false, {}, {}, "Urządzenie aktualne"},
        {"up to date", "1.0.13", false, false, false, false, 13, "", "", "Wersja firmware: 1.0.13", false, {}, {},
         "Urządzenie aktualne"},
        {"downloading", "1.0.13", false, false, false, true, 13, "", "", "Wersja firmware: 1.0.13", false, {}, {}, {}},
        {"check failed", "1.0.13", false, false, false, false, 0, "", "Nie udało się pobrać manifestu",
         "Wersja firmware: 1.0.13", false, "Nie udało się pobrać manifestu", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all the fields it varies, so nothing carries over from the previous
        // case.
        change(kBiuro, [&](device::DeviceInfo& r) {
            r.network_online = true;
            r.firmware_number = 13;
            r.current_version_str = c.version;
            r.checking_update = c.checking;
            r.update_available = c.offered;
            r.update_confirmed = c.confirmed;
            r.downloading = c.downloading;
            r.available_firmware_number = c.available;
            r.available_version_str = c.available_text;
            r.firmware_update_text = c.note;
        });
        QQuickItem* panel = DevicesPageWindow::item(card_of(kBiuro), {"firmware_panel"});
        ASSERT_TRUE(panel);
        EXPECT_EQ(text(DevicesPageWindow::item(panel, {"version_line"})), c.version_line);
        EXPECT_EQ(DevicesPageWindow::item(panel, {"checking_note"}) != nullptr, c.spinner);
        // Text of a named part of the firmware panel, empty when that part is absent.
        auto shown = [&](const char* name) {
            QQuickItem* i = DevicesPageWindow::item(panel, {name});
            return i ? text(i) : QString();
        };
        EXPECT_EQ(shown("text_row"), c.note_text);
        EXPECT_EQ(shown("available_note"), c.offer);
        EXPECT_EQ(shown("current_note"), c.current);
    }

    // The clock battery: a reading, a weak one, none.
    QQuickItem* details = DevicesPageWindow::item(card_of(kBiuro), {"details_panel"});
    auto battery = [&] { return DevicesPageWindow::item(details, {"battery_panel", "state_line"}); };
    // A plain reading shows as OK in green; battery_low turns it into the replace warning in
    // orange; an empty text leaves a dash.
    change(kBiuro, [](device::DeviceInfo& r) { r.battery_text = "2.805 V"; });
    EXPECT_EQ(text(battery()), QStringLiteral("BATERIA OK (2.805 V)"));
    EXPECT_EQ(battery()->property("color").value<QColor>(), QColor("#4CAF50"));
    change(kBiuro, [](device::DeviceInfo& r) {
        r.battery_text = "2.800 V";
        r.battery_low = true;
    });
    EXPECT_EQ(text(battery()), QStringLiteral("BATERIA SŁABA (2.800 V) WYMIEŃ BATERIĘ"));
    EXPECT_EQ(battery()->property("color").value<QColor>(), QColor("#FF5722"));
    change(kBiuro, [](device::DeviceInfo& r) { r.battery_text.clear(); });
    EXPECT_EQ(text(battery()), QStringLiteral("—"));
    // Readable on the dark card: the plain texts follow the scheme.
    view->set_dark(true);
    EXPECT_EQ(battery()->property("color").value<QColor>(), QColor("#E8E8E8"));
    EXPECT_EQ(DevicesPageWindow::item(details, {"battery_panel", "title"})->property("color").value<QColor>(),
              QColor("#E8E8E8"));
    view->set_dark(false);
    // Firmware 11 removes the battery panel from the details.
    change(kBiuro, [](device::DeviceInfo& r) { r.firmware_number = 11; });
    EXPECT_EQ(DevicesPageWindow::item(details, {"battery_panel"}), nullptr);
}

}  // namespace
}  // namespace vurnal::handlers

namespace vurnal::handlers {
namespace {

// Renders of the page with a card in every state, light and dark, and of
// both popups, under <build>/devices-shots for a look.
TEST_F(DevicesPage, Screenshots) {
    // Fills the page with every kind of entry: a disk-mode placeholder, a reader tile, a connected
    // current recorder, a network one with an update on offer and a weak battery, an older one,
    // and a fourth row that is not connected.
    device::DeviceInfo disk;
    disk.id = "diskmode:/media/VURNAL";
    disk.usb_link_kind = 1;
    disk.placeholder = true;
    state().hid_devices()->replace_all({disk});
    state().desk_readers()->replace({{QStringLiteral("123456"), QStringLiteral("Czytnik RFID M681"), false, false,
                                      false, false}});
    change(kHala, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 13;
        r.current_version_str = "1.0.13";
        r.available_firmware_number = 13;
        r.clock_text = "[USB] 03-03-2025   07:00:05";
        r.time_sync_mode = 1;
        r.sd_status = 1;
        r.csv_status_text = "Zapisano plik CSV zdarzeń";
        r.battery_text = "2.805 V";
    });
    change(kBiuro, [](device::DeviceInfo& r) {
        r.network_online = true;
        r.firmware_number = 12;
        r.hw_code = 6;
        r.current_version_str = "1.0.12";
        r.update_available = true;
        r.available_firmware_number = 14;
        r.available_version_str = "1.0.14";
        r.checking_update = true;
        r.clock_text = "03-03-2025   06:58:41";
        r.time_sync_mode = 0;
        r.sd_status = 2;
        r.battery_text = "2.800 V";
        r.battery_low = true;
    });
    change(kOlder, [](device::DeviceInfo& r) {
        r.usb_connected = true;
        r.firmware_number = 5;
        r.current_version_str = "1.0.6";
        r.firmware_update_text = "Stare urządzenia nie wspieraja OTA";
    });
    device::DeviceInfo offline;
    offline.id = "A4:CF:12:0B:3E:04";
    offline.usb_link_kind = 3;
    offline.model_code = 563;
    offline.alias = "Magazyn";
    // The fourth recorder is appended to a copy of the rows and the whole list is replaced, so the
    // three seeded cards stay.
    auto rows = w.devices().rows();
    rows.push_back(offline);
    w.devices().replace_all(rows);
    DevicesPageWindow::settle();

    // Each scheme renders the page, the page with the service menu, and both popups; each popup is
    // closed before the next one is raised.
    for (const bool dark : {false, true}) {
        view->set_dark(dark);
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_FALSE(view->shot("page_" + scheme).isEmpty());
        state().set_service_actions_visible(true);
        EXPECT_FALSE(view->shot("page_service_menu_" + scheme).isEmpty());
        state().set_service_actions_visible(false);

        state().set_delete_device_name(QStringLiteral("M563W (Magazyn)"));
        // Raising the counter by one opens the delete question for the name just set.
        state().set_delete_device_request(state().delete_device_request() + 1);
        EXPECT_FALSE(view->shot("delete_popup_" + scheme).isEmpty());
        // Escape closes the delete question; the forced update question ignores keys, so it is
        // closed below by calling its close method.
        view->key(Qt::Key_Escape);
        state().set_forced_update_device_mac(QString::fromLatin1(kHala));
        state().set_forced_update_device_name(QStringLiteral("M563W (Hala 2)"));
        state().set_force_update_request(state().force_update_request() + 1);
        EXPECT_FALSE(view->shot("forced_update_popup_" + scheme).isEmpty());
        QMetaObject::invokeMethod(view->popup("forced_update_popup"), "close");
        DevicesPageWindow::settle();
    }
    view->set_dark(false);
}

}  // namespace
}  // namespace vurnal::handlers
