/*
 * Gives the desk reader HID access through hidapi. Enumeration lists each interface that carries
 * the reader's vendor and product ids. Opening a path wraps the handle in a device that closes it
 * when destroyed. The free functions build the fixed 256-byte status-query and config-write
 * reports and judge a status reply. Enumerate and open both run hidapi's one-time initialisation
 * first, and they turn hidapi's wide error text into a string.
 */
#include "device/time/reader_hid.h"

#include <fmt/format.h>
#include <hidapi.h>

#include <mutex>

#include "device/time/reader_state.h"

namespace vurnal::device {

namespace {

// Copies the text keeping code points below 128 and putting '?' for every other one; a null
// pointer yields a fixed message instead.
std::string wide_error(const wchar_t* w) {
    if (w == nullptr) return "unknown hidapi error";
    std::string out;
    for (; *w; ++w) out.push_back(*w < 128 ? char(*w) : '?');
    return out;
}

class HidapiDevice final : public ReaderHidDevice {
public:
    explicit HidapiDevice(hid_device* d) : d_(d) {}
    // The wrapper owns the handle from open on, so destroying it is what closes the device.
    ~HidapiDevice() override { hid_close(d_); }
    bool send_feature_report(std::span<const uint8_t> r) override {
        // hidapi reports failure as a negative count, so any non-negative count counts as success,
        // even one shorter than the report.
        return hid_send_feature_report(d_, r.data(), r.size()) >= 0;
    }
    bool get_feature_report(std::span<uint8_t> b) override { return hid_get_feature_report(d_, b.data(), b.size()) >= 0; }

private:
    hid_device* d_;
};

class HidapiReaderHid final : public ReaderHid {
public:
    Result<std::vector<HidInterfaceInfo>> enumerate() override {
        if (!init()) return Error{wide_error(hid_error(nullptr))};
        std::vector<HidInterfaceInfo> out;
        // Filtering only by vendor and product id lists every interface of the reader, not just
        // the configuration one; a null path becomes an empty string.
        hid_device_info* list = hid_enumerate(kReaderVendorId, kReaderProductId);
        for (auto* i = list; i != nullptr; i = i->next)
            out.push_back({i->vendor_id, i->product_id, i->interface_number, i->path ? i->path : ""});
        // The list is freed only after every entry has been copied into strings the result owns.
        hid_free_enumeration(list);
        return out;
    }
    Result<std::unique_ptr<ReaderHidDevice>> open(const std::string& path) override {
        if (!init()) return Error{wide_error(hid_error(nullptr))};
        hid_device* d = hid_open_path(path.c_str());
        if (d == nullptr) return Error{wide_error(hid_error(nullptr))};
        return std::unique_ptr<ReaderHidDevice>(std::make_unique<HidapiDevice>(d));
    }

private:
    // call_once runs hid_init at most once per process, even with concurrent callers; a failed
    // init is remembered, and every later call fails too.
    static bool init() {
        static std::once_flag once;
        static bool ok = false;
        std::call_once(once, [] { ok = hid_init() == 0; });
        return ok;
    }
};

}  // namespace

std::shared_ptr<ReaderHid> make_hidapi_reader_hid() { return std::make_shared<HidapiReaderHid>(); }

ReaderReport reader_status_query() {
    ReaderReport r{};
    // Byte 0 is the report id; the body starts at offset 8, and every byte not set here stays
    // zero.
    r[0] = 0x01;
    r[6] = 0x06;
    const uint8_t body[] = {0xAA, 0x00, 0x01, 0x83, 0x82, 0xBB};
    std::copy(std::begin(body), std::end(body), r.begin() + 8);
    return r;
}

ReaderReport reader_config_write() {
    ReaderReport r{};
    r[0] = 0x01;
    r[6] = 0x0E;
    const uint8_t body[] = {0xAA, 0x00, 0x09, 0x82, 0x07, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x8D, 0xBB};
    std::copy(std::begin(body), std::end(body), r.begin() + 8);
    return r;
}

// The size check keeps indexes 13 and 17 in range, so a reply of 17 bytes or fewer counts as a
// wrong format.
bool reader_format_ok(std::span<const uint8_t> s) { return s.size() > 17 && s[13] == 0x07 && s[17] == 0x00; }

std::string hex_dump(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(' ');
        // For example, bytes 0x0a and 0xff give "0a ff".
        out += fmt::format("{:02x}", bytes[i]);
    }
    return out;
}

}  // namespace vurnal::device
