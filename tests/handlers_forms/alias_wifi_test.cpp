// Alias, Wi-Fi network and Wi-Fi reset: the exact commands sent to the worker
// that reaches the recorder, the duplicate question, the codes shown at once.
#include "forms_fixture.h"

#include "device_state.h"

#include <system_error>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

// Fixture helpers for alias tests: set_alias rewrites one row of the device model, edit raises the
// popup's alias signal as the window would, and sent_usb_alias pops the next USB command and
// renders it as "key=alias", or an empty string when nothing was queued.
class AliasForm : public Forms {
protected:
    // The row is copied, changed and written back through update_row. The index is dereferenced
    // unchecked, so the MAC must already be in the model.
    void set_alias(const std::string& mac, const std::string& alias) {
        auto i = w.devices().index_of(mac);
        auto r = *w.devices().row(*i);
        r.alias = alias;
        w.devices().update_row(*i, r);
    }
    void edit(const std::string& mac, const char* alias) { Q_EMIT w.state().edit_alias(q(mac), QString::fromUtf8(alias)); }
    // std::get throws if the queued command is not SaveAlias, which fails the test rather than
    // misreading another command.
    std::string sent_usb_alias() {
        auto c = next_usb();
        return c ? std::get<device::usb_command::SaveAlias>(*c).device_key + "=" +
                       std::get<device::usb_command::SaveAlias>(*c).alias
                 : "";
    }
};

// The first edit collides with kNet's alias, so the handler only raises the question: the edit
// sequence becomes 1 and nothing reaches USB, the database or the result fields.
TEST_F(AliasForm, DuplicateOfAnotherRecorderIsAskedFirstAndSentOnceConfirmed) {
    set_alias(kNet, "Brama");
    set_alias(kCdc, "Hala");

    edit(kCdc, "Brama");
    EXPECT_EQ(w.state().alias_edit_seq(), 1);
    EXPECT_TRUE(nothing_sent());
    EXPECT_TRUE(db->calls.empty());
    EXPECT_EQ(w.state().alias_result_seq(), 0);

    // The popup's yes: the flag holds for that one call.
    w.state().set_alias_edit_flag(true);
    // With the confirmation flag set, the same edit goes out, and the handler clears the flag, so
    // a later duplicate would be asked about again.
    edit(kCdc, "Brama");
    EXPECT_EQ(sent_usb_alias(), kCdc + "=Brama");
    EXPECT_FALSE(w.state().alias_edit_flag());
    EXPECT_EQ(w.state().alias_edit_seq(), 1);

    // Not duplicates: another letter case, the recorder's own alias, no alias.
    edit(kCdc, "brama");
    EXPECT_EQ(sent_usb_alias(), kCdc + "=brama");
    edit(kCdc, "Hala");
    EXPECT_EQ(sent_usb_alias(), kCdc + "=Hala");
    // kHid's alias is emptied so that two rows share "". The expected send shows that an empty
    // alias is never treated as a duplicate.
    set_alias(kHid, "");
    edit(kCdc, "");
    EXPECT_EQ(sent_usb_alias(), kCdc + "=");
    EXPECT_EQ(w.state().alias_edit_seq(), 1);
}

// kNet goes to the Wi-Fi worker with its stored address. No result is set yet, because the
// recorder's reply reports it later.
TEST_F(AliasForm, RoutedToTheRecorderOrElseStoredInTheDatabaseAtOnce) {
    edit(kNet, "Wejście");
    auto c = next_wifi();
    ASSERT_TRUE(c);
    const auto& set = std::get<wifi::SetAlias>(*c);
    EXPECT_EQ(set.address, kNetAddress);
    EXPECT_EQ(set.mac, kNet);
    EXPECT_EQ(set.alias, "Wejście");
    EXPECT_EQ(w.state().alias_result_seq(), 0);  // the recorder's answer reports it

    // An older recorder only on HID is not written: the database keeps the alias, "OK_ALIAS" at once.
    edit(kHid, "Stara");
    // A HID-only recorder is handled synchronously: the alias is written to the database and
    // reported as OK_ALIAS with sequence 1, and neither worker gets a command.
    EXPECT_EQ(db->calls, std::vector<std::string>{kHid + "=Stara"});
    EXPECT_EQ(w.state().alias_result_code(), "OK_ALIAS");
    EXPECT_EQ(w.state().alias_result_device(), q(kHid));
    EXPECT_EQ(w.state().alias_result_alias(), "Stara");
    EXPECT_EQ(w.state().alias_result_seq(), 1);
    EXPECT_TRUE(nothing_sent());
}

// The row is marked as writing firmware and named as the popup's device. The block applies only
// while the config popup is open.
TEST_F(AliasForm, RecorderInTheOpenPopupThatTakesNoCommandsFailsAtOnce) {
    auto i = w.devices().index_of(kCdc);
    auto r = *w.devices().row(*i);
    r.writing = true;  // a firmware write is running
    w.devices().update_row(*i, r);
    w.state().set_panel_device_mac(q(kCdc));

    // Popup closed: the recorder is still asked.
    edit(kCdc, "Brama");
    EXPECT_EQ(sent_usb_alias(), kCdc + "=Brama");

    w.state().set_config_open(true);
    edit(kCdc, "Brama");
    EXPECT_TRUE(nothing_sent());
    EXPECT_EQ(w.state().alias_result_code(), "ERR_ALIAS");
    EXPECT_EQ(w.state().alias_result_seq(), 1);
}

// Replacing the receivers with empty ones makes every send fail, and db->fail makes the database
// path fail too. Each of the three routes then reports ERR_ALIAS, and the sequence counts all
// three.
TEST_F(AliasForm, FailedSendsShowErrAlias) {
    usb_rx = {};
    wifi_rx = {};
    db->fail = true;
    edit(kCdc, "A");
    EXPECT_EQ(w.state().alias_result_code(), "ERR_ALIAS");
    edit(kNet, "B");
    edit(kHid, "C");
    EXPECT_EQ(w.state().alias_result_seq(), 3);
    EXPECT_EQ(w.state().alias_result_code(), "ERR_ALIAS");
    EXPECT_EQ(w.state().alias_result_device(), q(kHid));
}

// Both confirmations reach the database, but config_device_alias follows only the confirmation for
// the MAC in the open panel.
TEST_F(AliasForm, ConfirmedAliasIsStoredAndShownOnlyForThePopupsRecorder) {
    w.state().set_panel_device_mac(q(kNet));
    w.state().set_config_device_alias("Stary");
    Q_EMIT w.state().confirm_alias(q(kCdc), "Hala");
    EXPECT_EQ(w.state().config_device_alias(), "Stary");
    Q_EMIT w.state().confirm_alias(q(kNet), "Brama");
    EXPECT_EQ(w.state().config_device_alias(), "Brama");
    EXPECT_EQ(db->calls, (std::vector<std::string>{kCdc + "=Hala", kNet + "=Brama"}));
}

class WifiNetwork : public Forms {
protected:
    // The password is read from state rather than passed with the signal, so it has to be set
    // before the emit.
    void save(const std::string& mac, const QString& ssid, const QString& password) {
        w.state().set_wifi_password(password);
        Q_EMIT w.state().save_wifi_network(q(mac), ssid);
    }
};

// Limits are in UTF-8 bytes: an SSID of 1 to 32 bytes, and a password that is empty or 8 to 63
// bytes. For example, "ł" takes 2 bytes, so 16 letters make 32 bytes (accepted) and 17 make 34
// (rejected).
TEST_F(WifiNetwork, LengthsAreCountedInBytesAsTheRecorderStoresThem) {
    const QString eight = "12345678";
    struct Case {
        const char* name;
        QString ssid, password;
        bool valid;
    } cases[] = {
        {"empty SSID", "", eight, false},
        {"SSID of 32 bytes", QString("s").repeated(32), eight, true},
        {"SSID of 33 bytes", QString("s").repeated(33), eight, false},
        {"16 Polish letters: 32 bytes", QString::fromUtf8("ł").repeated(16), eight, true},
        {"17 Polish letters: 34 bytes", QString::fromUtf8("ł").repeated(17), eight, false},
        // 32 characters, but no network name is longer than 32 bytes.
        {"32 Polish letters: 64 bytes", QString::fromUtf8("ż").repeated(32), eight, false},
        {"empty password", "Biuro", "", true},
        {"password of 7", "Biuro", "1234567", false},
        {"password of 8", "Biuro", eight, true},
        {"password of 63", "Biuro", QString("p").repeated(63), true},
        {"password of 64", "Biuro", QString("p").repeated(64), false},
        {"password of 32 Polish letters: 64 bytes", "Biuro", QString::fromUtf8("ą").repeated(32), false},
        {"4 Polish letters: 8 bytes", "Biuro", QString::fromUtf8("ąęóż"), true},
    };
    // Calls are cleared on each pass so that only this case's INVALID_WIFI popup, if any, is
    // compared.
    for (const auto& c : cases) {
        w.root.calls.clear();
        save(kCdc, c.ssid, c.password);
        const auto sent = next_usb();
        EXPECT_EQ(sent.has_value(), c.valid) << c.name;
        EXPECT_EQ(w.root.calls, c.valid ? std::vector<std::string>{} : std::vector<std::string>{"wifi:INVALID_WIFI"})
            << c.name;
        if (sent) {
            const auto& cmd = std::get<device::usb_command::SaveWifiNetwork>(*sent);
            // toStdString yields UTF-8, so this checks that the bytes sent match the bytes that
            // were counted.
            EXPECT_EQ(cmd.ssid, c.ssid.toStdString()) << c.name;
            EXPECT_EQ(cmd.password, c.password.toStdString()) << c.name;
        }
    }
    // kCdc routes over USB, so no case may leak a Wi-Fi command.
    EXPECT_FALSE(next_wifi());
}

// Routing: the serial recorder over USB, the network recorder by its address, and the HID recorder
// gets MUST_CONN_SAVE because it has no link that takes the setting.
TEST_F(WifiNetwork, RoutedOverUsbOrTheNetworkElseMustConnect) {
    save(kCdc, "Biuro", "tajne-haslo");
    auto usb = next_usb();
    ASSERT_TRUE(usb);
    EXPECT_EQ(std::get<device::usb_command::SaveWifiNetwork>(*usb).device_key, kCdc);

    save(kNet, "Biuro", "");
    auto net = next_wifi();
    ASSERT_TRUE(net);
    const auto& set = std::get<wifi::SetWifiNetwork>(*net);
    EXPECT_EQ(set.address, kNetAddress);
    EXPECT_EQ(set.ssid, "Biuro");
    EXPECT_EQ(set.password, "");
    EXPECT_TRUE(w.root.calls.empty());

    save(kHid, "Biuro", "tajne-haslo");
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"wifi:MUST_CONN_SAVE"});

    // A worker that has ended cannot take it: said at once, not left waiting.
    usb_rx = {};
    // With both workers gone, each failed send adds its own MUST_CONN_SAVE, giving three in all
    // with the HID one.
    wifi_rx = {};
    save(kCdc, "Biuro", "tajne-haslo");
    save(kNet, "Biuro", "tajne-haslo");
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"wifi:MUST_CONN_SAVE", "wifi:MUST_CONN_SAVE",
                                                      "wifi:MUST_CONN_SAVE"}));
}

// Only the serial recorder takes a reset. kNet and kHid each get ERR_WIFI_RESET without a send,
// and the third error comes from the dropped USB receiver.
TEST_F(WifiNetwork, ResetOnlyOverTheSerialLink) {
    Q_EMIT w.state().reset_wifi(q(kCdc));
    auto usb = next_usb();
    ASSERT_TRUE(usb);
    EXPECT_EQ(std::get<device::usb_command::WifiReset>(*usb).device_key, kCdc);
    Q_EMIT w.state().reset_wifi(q(kNet));
    Q_EMIT w.state().reset_wifi(q(kHid));
    EXPECT_TRUE(nothing_sent());
    usb_rx = {};
    Q_EMIT w.state().reset_wifi(q(kCdc));
    EXPECT_EQ(w.root.calls, std::vector<std::string>(3, "wifi:ERR_WIFI_RESET"));
}

TEST_F(Forms, DeskReaderButtonStartsTheReconfigurationAndSurvivesAThreadThatCannotStart) {
    Q_EMIT w.state().desk_reader_action("reader-1");
    EXPECT_EQ(reader_clicks, std::vector<std::string>{"reader-1"});
    // The reader start throws now. The emit must return normally, and no second click is recorded.
    reader_throws = true;
    Q_EMIT w.state().desk_reader_action("reader-1");
    EXPECT_EQ(reader_clicks.size(), 1u);
}

// Handlers built over a model with no window must neither queue a USB command nor touch the
// database.
TEST(FormsWithoutWindow, HandlersDoNothing) {
    ensure_app();
    auto [utx, urx] = make_channel<device::UsbCommand>();
    DeviceHandlerDeps deps;
    deps.model = std::make_shared<DeviceModel>(nullptr);
    deps.usb = utx;
    auto db = std::make_shared<RecordingDb>();
    deps.db = db;
    FormHandlers forms(deps);
    forms.save_alias(kCdc, "A");
    forms.save_wifi_network(kCdc, "Biuro", "");
    forms.reset_wifi(kCdc);
    forms.config().send_configuration_change(kCdc, std::nullopt);
    forms.config().refresh_configuration_state();
    // A 50 ms wait catches any command sent asynchronously, not only ones queued before the call
    // returns.
    EXPECT_FALSE(urx.recv_for(std::chrono::milliseconds(50)));
    EXPECT_TRUE(db->calls.empty());
}

}  // namespace
