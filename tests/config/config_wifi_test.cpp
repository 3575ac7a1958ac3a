// The recorder configuration popup over a recorder on the network: the
// network recorder simulator behind the program's Wi-Fi worker, found by
// discovery, with the real handlers and database worker. The Wi-Fi tab's
// status line, network list and save, and a display change, checked in the
// requests the recorder got.
#include "config_fixture.h"

namespace vurnal::handlers {
namespace {

constexpr const char* kMac = "a4:cf:12:0b:3e:02";

sim::NetworkRecorderModel recorder_with(std::vector<std::string> names) {
    sim::NetworkRecorderModel m;
    m.id = "a4cf120b3e02";
    m.hw_version = 6;  // M563 with Wi-Fi and a display
    m.sw_version = 13;
    m.net_connected = true;
    m.ssid = "Biuro";
    int rssi = -30;
    for (auto& n : names) m.networks.push_back({std::move(n), rssi -= 5});
    return m;
}

class WifiConfiguration : public testing::ConfigFixture {
protected:
    void open_with(std::vector<std::string> networks) {
        start_program("INSERT INTO devices (mac, alias, model_number, connection) "
                      "VALUES ('a4:cf:12:0b:3e:02', 'Brama', 563, 3);");
        start_network_recorder(recorder_with(std::move(networks)));
        show_page(kMac);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(open_configuration(kMac));
        ASSERT_TRUE(wait_until([&] { return loaded(); }, 30s));
        show_wifi_tab();
    }
    // The Wi-Fi tab, anew: the status is read and the networks are scanned.
    void show_wifi_tab() {
        select_tab(0);
        select_tab(2);
        ASSERT_TRUE(wait_until([&] { return !state().wifi_status_loading() && !state().wifi_scanning(); }, 30s));
        DevicesPageWindow::settle();
    }
    QQuickItem* form() { return find("wifi_form_part"); }
    QQuickItem* list() { return find_in(form(), "network_list"); }
    QQuickItem* row(int slot) {
        QQuickItem* out = nullptr;
        QMetaObject::invokeMethod(list()->property("rows").value<QObject*>(), "itemAt", Q_RETURN_ARG(QQuickItem*, out),
                                  Q_ARG(int, slot));
        return out;
    }
    QStringList shown_rows() {
        QStringList out;
        for (int i = 0; i < 3; ++i) out << row(i)->property("shown_text").toString();
        return out;
    }
    QObject* confirmation() { return find("wifi_section")->property("confirm_popup").value<QObject*>(); }
    size_t saves() { return net->count("POST", "/wifidata"); }
};

// The status line and the list: the recorder's network first, three rows
// at a time, the arrows on only where the window can move.
TEST_F(WifiConfiguration, StatusLineListAndArrows) {
    open_with({"Magazyn", "Biuro", "Hala"});
    EXPECT_EQ(state().wifi_status_state(), 2);
    EXPECT_EQ(text(find_in(form(), "status_value")), QStringLiteral("połączony z siecią Biuro"));
    EXPECT_EQ(shown_rows(), (QStringList{"Biuro", "Magazyn", "Hala"}));
    EXPECT_TRUE(row(0)->property("is_selected").toBool());
    EXPECT_FALSE(list()->property("can_scroll_up").toBool());
    EXPECT_FALSE(list()->property("can_scroll_down").toBool());

    struct Case { std::vector<std::string> names; int last_offset; QStringList last_rows; };
    for (const Case& c : {Case{{"Biuro", "A", "B", "C"}, 1, {"A", "B", "C"}},
                          Case{{"Biuro", "A", "B", "C", "D"}, 2, {"B", "C", "D"}}}) {
        net->set_model(recorder_with(c.names));
        show_wifi_tab();
        ASSERT_EQ(state().wifi_network_rows()->count(), int(c.names.size()));
        EXPECT_TRUE(list()->property("can_scroll_down").toBool());
        EXPECT_FALSE(list()->property("can_scroll_up").toBool());
        QQuickItem* down = list()->property("down_button").value<QQuickItem*>();
        for (int i = 0; i < c.last_offset + 1; ++i) view->click(down);  // one click too many stays put
        EXPECT_EQ(state().wifi_scroll_offset(), c.last_offset);
        EXPECT_EQ(shown_rows(), c.last_rows);
        EXPECT_FALSE(list()->property("can_scroll_down").toBool());
        EXPECT_TRUE(list()->property("can_scroll_up").toBool());
        view->click(list()->property("up_button").value<QQuickItem*>());
        EXPECT_EQ(state().wifi_scroll_offset(), c.last_offset - 1);
    }
}

// Over the Wi-Fi link a save is confirmed first; "Anuluj" sends nothing,
// "Połącz" sends the network entered. Another network empties the password.
TEST_F(WifiConfiguration, SaveOverWifiIsConfirmedFirst) {
    open_with({"Biuro", "Magazyn"});
    view->click(find_in(form(), "password_field"));
    type(QStringLiteral("stare-haslo"));
    view->click(row(1));
    EXPECT_EQ(state().wifi_ssid(), QStringLiteral("Magazyn"));
    EXPECT_EQ(state().wifi_password(), QString());
    type(QStringLiteral("haslo-magazyn"));
    EXPECT_TRUE(find_in(form(), "disconnect_note")->property("active").toBool());

    view->click(find_in(form(), "wifi_save_button"));
    ASSERT_TRUE(confirmation());
    EXPECT_TRUE(confirmation()->property("opened").toBool());
    EXPECT_EQ(confirmation()->property("title").toString(), QStringLiteral("Zmiana danych Wi-Fi"));
    view->click(DevicesPageWindow::item(confirmation(), {"cancel_button", "item"}));
    EXPECT_EQ(confirmation(), nullptr);
    QTest::qWait(200);
    EXPECT_EQ(saves(), 0u);

    view->click(find_in(form(), "wifi_save_button"));
    ASSERT_TRUE(confirmation());
    view->click(DevicesPageWindow::item(confirmation(), {"confirm_button"}));
    EXPECT_EQ(confirmation(), nullptr);
    ASSERT_TRUE(wait_until([&] { return saves() == 1u; }, 20s));
    const auto requests = net->requests();
    const auto save = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.target == "/wifidata"; });
    ASSERT_NE(save, requests.end());
    EXPECT_NE(save->body.find("Magazyn"), std::string::npos);
    EXPECT_NE(save->body.find("haslo-magazyn"), std::string::npos);
    EXPECT_TRUE(wait_until([&] {
        return std::find(w.root.calls.begin(), w.root.calls.end(), "wifi:OK_WIFI_DATA_SAVED") != w.root.calls.end();
    }, 20s));
}

// A password of 7 characters is refused before anything is sent.
TEST_F(WifiConfiguration, SevenCharacterPasswordIsInvalid) {
    open_with({"Biuro", "Magazyn"});
    view->click(row(1));
    type(QStringLiteral("1234567"));
    view->click(find_in(form(), "wifi_save_button"));
    ASSERT_TRUE(confirmation());
    view->click(DevicesPageWindow::item(confirmation(), {"confirm_button"}));
    ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
    EXPECT_EQ(w.root.calls.back(), "wifi:INVALID_WIFI");
    EXPECT_EQ(saves(), 0u);
}

// A display change over the network: register 25 written and read back.
TEST_F(WifiConfiguration, ContrastStepReachesTheRecorder) {
    open_with({"Biuro"});
    select_tab(3);
    net->clear_requests();
    view->click(find_in(find("contrast_row"), "plus_button"));
    ASSERT_TRUE(wait_until([&] { return net->model().registers.at(25) == 18 && !state().panel_loading(); }, 20s));
    EXPECT_EQ(state().contrast(), 55);
    EXPECT_EQ(net->count("POST", "/api/registers"), 1u);
}

// The confirmation and the error note, light and dark, for a look.
TEST_F(WifiConfiguration, Screenshots) {
    open_with({"Biuro", "Magazyn", "Hala", "Biuro 2. piętro"});
    // While the status is read: the loading note.
    sim::RecorderFaults slow;
    slow.slow_ms = {{"/api/wifistatus", 1500}};
    net->set_faults(slow);
    select_tab(0);
    select_tab(2);
    ASSERT_TRUE(find("wifi_loading_part")->property("active").toBool());
    for (bool dark : {false, true}) {
        view->set_dark(dark);
        QTest::qWait(300);
        EXPECT_FALSE(shot(QStringLiteral("wifi_loading_%1").arg(dark ? "dark" : "light")).isEmpty());
    }
    ASSERT_TRUE(wait_until([&] { return !state().wifi_status_loading() && !state().wifi_scanning(); }, 20s));
    net->set_faults({});
    DevicesPageWindow::settle();
    view->click(row(1));
    type(QStringLiteral("haslo-magazyn"));
    for (bool dark : {false, true}) {
        view->set_dark(dark);
        QTest::qWait(300);  // the widgets' colour animations
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_FALSE(shot(QStringLiteral("wifi_form_%1").arg(scheme)).isEmpty());
        view->click(find_in(form(), "wifi_save_button"));
        ASSERT_TRUE(confirmation());
        EXPECT_FALSE(shot(QStringLiteral("wifi_confirm_%1").arg(scheme)).isEmpty());
        view->click(DevicesPageWindow::item(confirmation(), {"cancel_button", "item"}));
    }
    // The recorder stops answering: the note with "Wznów".
    sim::RecorderFaults failing;
    failing.fail_500 = {"/api/registers"};
    net->set_faults(failing);
    Q_EMIT state().send_device_configuration(QString::fromLatin1(kMac));
    ASSERT_TRUE(wait_until([&] { return state().panel_error(); }, 20s));
    select_tab(3);
    for (bool dark : {false, true}) {
        view->set_dark(dark);
        QTest::qWait(300);
        EXPECT_FALSE(shot(QStringLiteral("error_note_%1").arg(dark ? "dark" : "light")).isEmpty());
    }
}

}  // namespace
}  // namespace vurnal::handlers
