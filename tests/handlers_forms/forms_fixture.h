/*
 * Builds a headless window with the form handlers connected, and keeps the far end of every
 * channel they send on so tests can read what each action sent. The constructor makes the USB, LPC
 * and Wi-Fi channels. It hands the sending halves, a shared RecordingDb and a Wi-Fi shared state
 * holding kNet's address to FormHandlers, fills the device list with three recorders, and only
 * then connects the handlers to the window. Tests emit the window's signals and read the results
 * back: commands through next_usb and next_wifi, alias writes from db->calls, and reader-settings
 * ids from reader_clicks.
 */
#pragma once
// The form handlers attached to a headless window, with a recording channel
// for the USB and the Wi-Fi worker and a recording database port.
#include "../handlers/test_support.h"
#include "handlers/form_handlers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace vurnal::handlers::testing {

// Every port call succeeds and does nothing, except update_alias. That call records "key=alias"
// and, while fail is set, returns the closed-channel error; it is recorded even when it fails.
class RecordingDb final : public DeviceDbPort {
public:
    device::Status merge_usb_ota_identity(const std::string&, const std::string&, int32_t, int32_t,
                                          const std::string&) override { return device::ok_status(); }
    device::Status delete_device_if_unused(const std::string&) override { return device::ok_status(); }
    device::Status update_alias(const std::string& k, const std::string& a) override {
        calls.push_back(k + "=" + a);
        return fail ? device::Status(device::err(kChannelClosedText)) : device::ok_status();
    }
    device::Status delete_device(const std::string&) override { return device::ok_status(); }
    device::Status insert_mac(const std::string&, int32_t, int32_t) override { return device::ok_status(); }
    device::Status register_events(const std::string&, const std::vector<device::UsbEvent>&, int32_t) override {
        return device::ok_status();
    }
    std::vector<std::string> calls;
    bool fail = false;
};

inline const std::string kHid = "11:00:00:00:00:01";  // older recorder on USB HID
inline const std::string kCdc = "22:00:00:00:00:02";  // current recorder on USB CDC
inline const std::string kNet = "33:00:00:00:00:03";  // current recorder on the network
inline const std::string kNetAddress = "vurnal-33.local";

inline QString q(const std::string& s) { return QString::fromStdString(s); }

class Forms : public ::testing::Test {
protected:
    Forms() {
        // Each receiver is moved into a member and kept for the fixture's lifetime; dropping a
        // receiver closes its channel, and sends on it fail.
        auto [utx, urx] = make_channel<device::UsbCommand>();
        auto [wtx, wrx] = make_channel<wifi::WifiCommand>();
        usb_rx = std::move(urx);
        wifi_rx = std::move(wrx);
        DeviceHandlerDeps deps;
        deps.model = w.model;
        deps.usb = std::move(utx);
        auto [ltx, lrx] = make_channel<device::LpcCommand>();
        deps.lpc = std::move(ltx);
        lpc_rx = std::move(lrx);
        deps.db = db;
        deps.wifi.sender = std::move(wtx);
        deps.wifi.shared = std::make_shared<wifi::WifiShared>();
        {
            std::lock_guard lock(deps.wifi.shared->addresses.mutex);
            deps.wifi.shared->addresses.entries[kNet] = kNetAddress;
        }
        // Records the id of each reader-settings request, or throws a system_error instead while
        // reader_throws is set.
        deps.desk_reader_settings = [this](const std::string& id) {
            if (reader_throws) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            reader_clicks.push_back(id);
        };
        // Three recorders: kHid on USB with model 562, kCdc on USB with the default 563, and kNet
        // on the network; row() marks only kNet as online on the network.
        w.devices().replace_all({row(kHid, 1, true, 562), row(kCdc, 2, true), row(kNet, 3, false)});
        forms = std::make_unique<FormHandlers>(std::move(deps));
        forms->connect_to(&w.window);
    }

    // A recorder ready for commands and configurable (firmware 12).
    static device::DeviceInfo row(const std::string& id, int32_t link, bool usb, int32_t model = 563) {
        auto r = make_row(id, link, usb, model);
        r.firmware_number = 12;
        r.network_online = !usb;
        return r;
    }

    std::optional<device::UsbCommand> next_usb() { return usb_rx.recv_for(std::chrono::milliseconds(100)); }
    std::optional<wifi::WifiCommand> next_wifi() { return wifi_rx.recv_for(std::chrono::milliseconds(100)); }
    // Short-circuits: when a USB command is there, the Wi-Fi queue is not read. Each check takes
    // the command it finds, and an empty answer waits up to 100 ms per channel.
    bool nothing_sent() { return !next_usb() && !next_wifi(); }

    Window w;
    std::shared_ptr<RecordingDb> db = std::make_shared<RecordingDb>();
    Receiver<device::UsbCommand> usb_rx;
    Receiver<device::LpcCommand> lpc_rx;
    Receiver<wifi::WifiCommand> wifi_rx;
    std::unique_ptr<FormHandlers> forms;
    std::vector<std::string> reader_clicks;
    bool reader_throws = false;
};

}  // namespace vurnal::handlers::testing
