/*
 * Builds command frames for a current recorder's Wi-Fi and stored-setting registers, sends each
 * through cmd_transceive, and turns the answers into statuses, stored networks, scan lists or
 * result codes. Reads check the status byte, then decode length-prefixed text fields. Status,
 * stored-network reads and the password clear do nothing on non-CDC links; the save, scan, reset
 * and alias calls send regardless.
 */
#include "device/wifi_usb.h"

#include "device/exchange.h"
#include "device/usb_log.h"

#include <algorithm>

namespace vurnal::device {

namespace {

// Copies n bytes into a zero-filled field of the given size and decodes it.
std::string field_text(const Frame& a, size_t from, size_t n, size_t field) {
    // The clamp keeps the copy inside both the answer and the field: a length byte of 70 with a
    // 58-byte field copies at most 58 bytes.
    std::vector<uint8_t> buf(field, 0);
    n = std::min({n, field, a.size() - from});
    std::copy_n(a.begin() + static_cast<long>(from), n, buf.begin());
    return decode_text(buf);
}

bool is_cdc(const UsbTransport& t) { return t.kind() == UsbTransport::Kind::Cdc; }

}  // namespace

std::optional<UsbWifiStatus> wifi_status(const UsbTransport& t) {
    if (!is_cdc(t)) return std::nullopt;
    Frame f{};
    f[0] = kCmdWifiStatus;
    f[1] = 0x01;
    auto a = cmd_transceive(t, f);
    if (!a) return std::nullopt;
    if ((*a)[0] != kStatusOk) {
        usb_log()->debug("[wifi_status] unexpected response byte[0]={}", hex_byte((*a)[0]));
        return std::nullopt;
    }
    // Connected only when byte 4 is exactly 1; the name's length comes from byte 5, capped at 58,
    // and its text starts at byte 6.
    return UsbWifiStatus{(*a)[4] == 1, field_text(*a, 6, std::min<size_t>((*a)[5], 58), 58)};
}

std::optional<StoredNetwork> read_wifi_data_usb(const UsbTransport& t) {
    if (!is_cdc(t)) return std::nullopt;
    std::string values[2];
    // SSID first, then password; a failure on either slot drops both values, and values[slot - 1]
    // relies on these slots being 1 and 2.
    for (uint8_t slot : {kSlotSsid, kSlotWifiPassword}) {
        auto a = cmd_transceive(t, nvs_read_frame(slot));
        if (!a) return std::nullopt;
        if ((*a)[0] != kStatusOk) {
            // Only the status byte of the password slot may reach the log.
            const size_t shown = slot == kSlotWifiPassword ? 1 : a->size();
            usb_log()->error("[read_wifi_data_usb] unexpected response for slot {}: {}", slot,
                             hex_list(std::span(a->data(), shown)));
            return std::nullopt;
        }
        // A length over 60 is refused rather than clamped, since the text field holds 60 bytes.
        if ((*a)[1] > 60) {
            usb_log()->error("[read_wifi_data_usb] invalid length for slot {}: {}", slot, (*a)[1]);
            return std::nullopt;
        }
        values[slot - 1] = field_text(*a, 2, (*a)[1], 60);
    }
    return StoredNetwork{values[0], values[1]};
}

void clear_device_password_usb(const UsbTransport& t) {
    if (!is_cdc(t)) return;
    Frame f{};
    f[0] = kCmdNvsWrite;
    f[1] = 0x01;
    f[2] = kSlotRecorderPassword;
    // Any answer counts, whatever its status byte; only a missing answer is logged as a failure.
    if (cmd_transceive(t, f))
        usb_log()->debug("[clear_device_password_usb] wyczyszczono hasło rejestratora (NVS slot 3)");
    else
        usb_log()->error("[clear_device_password_usb] nie udało się wyczyścić hasła rejestratora (NVS slot 3)");
}

namespace {

// A stored-setting write counts unless it got no answer or an explicit rejection.
bool nvs_write(const UsbTransport& t, uint8_t slot, const std::string& text) {
    auto a = cmd_transceive(t, nvs_write_frame(slot, text));
    return a && (*a)[0] != kStatusRejected;
}

}  // namespace

std::string save_wifi_network_usb(const UsbTransport& t, const std::string& ssid, const std::string& password) {
    const std::pair<uint8_t, const std::string*> writes[] = {{kSlotSsid, &ssid}, {kSlotWifiPassword, &password}};
    for (const auto& [slot, text] : writes) {
        auto a = cmd_transceive(t, nvs_write_frame(slot, *text));
        if (a && (*a)[0] != kStatusRejected) continue;
        usb_log()->error("[save_wifi_network_usb] write failed for slot {}: {}", slot, a ? "rejected" : "no answer");
        return a ? "ERR_WIFI_DATA_SAVE" : "ERR_NO_RESPONSE";
    }
    return "OK_WIFI_DATA_SAVED";
}

Result<std::vector<WifiNetwork>> scan_wifi_networks_usb(const UsbTransport& t) {
    auto log = usb_log();
    Frame start{};
    start[0] = kCmdWifiScan;
    auto a = cmd_transceive(t, start);
    if (!a) {
        log->debug("[scan_wifi_networks_usb] brak odpowiedzi na ramkę START");
        return err("No response to Wi-Fi scan");
    }
    if ((*a)[0] != kStatusOk) {
        log->debug("[scan_wifi_networks_usb] skan nieudany byte[0]={}", hex_byte((*a)[0]));
        return err("Device rejected Wi-Fi scan");
    }
    // The START answer carries the number of results in byte 1, so at most 255 entries are then
    // fetched one by one by index.
    const int count = (*a)[1];
    log->debug("[scan_wifi_networks_usb] znaleziono {} sieci", count);
    std::vector<WifiNetwork> list;
    for (int i = 0; i < count; ++i) {
        Frame f{};
        f[0] = kCmdWifiScan;
        f[1] = 0x01;
        f[2] = static_cast<uint8_t>(i);
        auto r = cmd_transceive(t, f);
        // One missing or rejected entry fails the whole scan, discarding the entries already read.
        if (!r) return err("Incomplete Wi-Fi scan response");
        if ((*r)[0] != kStatusOk) return err("Device rejected Wi-Fi scan result");
        // Entry layout: signal in byte 2 as a signed value, name length in byte 4 capped at 32,
        // name from byte 5.
        const size_t len = std::min<size_t>((*r)[4], 32);
        std::string name = decode_text(std::span(r->data() + 5, len));
        // Empty names are dropped, and a repeated name keeps its first entry even when a later one
        // is stronger.
        if (name.empty()) continue;
        if (std::any_of(list.begin(), list.end(), [&](const WifiNetwork& n) { return n.name == name; })) continue;
        list.push_back({std::move(name), static_cast<int8_t>((*r)[2])});
    }
    // stable_sort keeps scan order among equal signals: signals -40, -70, -40 give both -40
    // entries in scan order, then -70.
    std::stable_sort(list.begin(), list.end(), [](const WifiNetwork& x, const WifiNetwork& y) { return x.signal > y.signal; });
    return list;
}

bool wifi_reset_usb(const UsbTransport& t) {
    Frame f{};
    f[0] = kCmdWifiReset;
    auto a = cmd_transceive(t, f);
    // Success needs both an OK status and 0x01 in byte 1.
    return a && (*a)[0] == kStatusOk && (*a)[1] == 0x01;
}

bool save_alias_usb(const UsbTransport& t, const std::string& alias) {
    // Through nvs_write, an answer with any status other than kStatusRejected counts as saved.
    if (nvs_write(t, kSlotAlias, alias)) {
        usb_log()->debug("[save_alias_usb] zapisano alias '{}' w NVS (slot 0)", alias);
        return true;
    }
    usb_log()->error("[save_alias_usb] nie udało się zapisać aliasu w NVS");
    return false;
}

}  // namespace vurnal::device
