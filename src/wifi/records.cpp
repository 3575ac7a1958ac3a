/*
 * Turns recorder reply bodies into the records declared in records.h. Each reader parses the body,
 * walks the value with a Fields view, and copies each member into a record whose defaults stand in
 * for members the lookup does not return. guarded wraps every reader, so a json::ReadError thrown
 * by the parser or by a record builder becomes an Error::other result. The event list is read by
 * trying RfidEvent, then EventsMeta, on each element. read_policy_written is a looser check than
 * the record readers and answers false rather than failing on a reply of the wrong shape.
 */
#include "wifi/records.h"

#include "common/json_reader.h"

namespace vurnal::wifi {

using json::Fields;
using json::Value;

namespace {

// Only json::ReadError is caught; any other exception from parse or the read function still leaves
// the call. The message becomes an ErrorKind::Other error, which RecorderLink::parse then prefixes
// with the label and the body.
template <class T, class F>
net::Result<T> guarded(std::string_view body, F&& read) {
    try {
        Value v = json::parse(body);
        return read(v);
    } catch (const json::ReadError& e) {
        return net::Error::other(e.what());
    }
}

// Builds an optional member from a field looked up with opt: a null pointer leaves it empty, and
// otherwise the value is read as an 8-bit number.
std::optional<uint8_t> opt_u8(const Fields& f, size_t i) {
    if (const Value* v = f.opt(i)) return json::read_u8(*v);
    return std::nullopt;
}

SystemInfo system_info(const Value& v) {
    Fields f(v, {{"hw_version"}, {"sw_version"}, {"idf_version"}, {"cores"}, {"device"}}, "struct SystemInfo");
    SystemInfo r;
    // Members read through get keep their struct defaults (0 or an empty string) when the lookup
    // yields nothing.
    if (auto x = f.req(0)) r.hw_version = json::read_u8(*x);
    if (auto x = f.req(1)) r.sw_version = json::read_u8(*x);
    if (auto x = f.get(2)) r.idf_version = json::read_string(*x);
    if (auto x = f.get(3)) r.cores = json::read_u8(*x);
    if (auto x = f.get(4)) r.device = json::read_string(*x);
    // finish comes after every field has been looked up, so the reader has seen all the members it
    // expects.
    f.finish();
    return r;
}

ClockRegisters clock_registers(const Value& v) {
    Fields f(v,
             {{"time_sync_capability"}, {"time_sync_mode"}, {"time_sync_status"}, {"sd_card_status"},
              {"sd_csv_capability"}, {"mac"}, {"sw_version"}, {"year"}, {"month"}, {"day"}, {"hour"},
              {"minute"}, {"second"}},
             "struct ClockRegisters");
    ClockRegisters r;
    r.time_sync_capability = opt_u8(f, 0);
    r.time_sync_mode = opt_u8(f, 1);
    r.time_sync_status = opt_u8(f, 2);
    r.sd_card_status = opt_u8(f, 3);
    r.sd_csv_capability = opt_u8(f, 4);
    if (auto x = f.req(5)) r.mac = json::read_string(*x);
    // The pointer table must follow the key list from index 6. For example, i = 1 reaches key 7,
    // "year", and writes r.year. Reordering either list silently swaps fields.
    uint8_t* bytes[] = {&r.sw_version, &r.year, &r.month, &r.day, &r.hour, &r.minute, &r.second};
    for (size_t i = 0; i < 7; ++i)
        if (auto x = f.req(6 + i)) *bytes[i] = json::read_u8(*x);
    f.finish();
    return r;
}

RfidEvent rfid_event(const Value& v) {
    RfidEvent r;
    // The recorder may send an event as a positional array in the key order below or as an object.
    // The array form requires exactly 11 elements. A 10-element array fails with "invalid length
    // 10, expected struct RfidEvent with 11 elements", reported at the array's end.
    if (v.is_array()) {
        if (v.items.size() != 11)
            json::fail("invalid length " + std::to_string(v.items.size()) +
                           ", expected struct RfidEvent with 11 elements",
                       v.end);
        const auto& a = v.items;
        r.frame = json::read_u8(a[0]);
        r.idx = json::read_u32(a[1]);
        r.rfid = json::read_string(a[2]);
        r.year = json::read_i32(a[3]);
        r.month = json::read_u8(a[4]);
        r.day = json::read_u8(a[5]);
        r.hour = json::read_u8(a[6]);
        r.minute = json::read_u8(a[7]);
        r.second = json::read_u8(a[8]);
        r.type = json::read_u8(a[9]);
        r.simple_recording = json::read_bool(a[10]);
        return r;
    }
    Fields f(v,
             {{"frame"}, {"idx"}, {"rfid"}, {"year"}, {"month"}, {"day"}, {"hour"}, {"minute"}, {"second"},
              {"type"}, {"simple_recording"}},
             "struct RfidEvent");
    // In the object form, frame and simple_recording may be left out and then keep their defaults
    // of 254 and false. The array form always sets them.
    if (auto x = f.get(0)) r.frame = json::read_u8(*x);
    if (auto x = f.req(1)) r.idx = json::read_u32(*x);
    if (auto x = f.req(2)) r.rfid = json::read_string(*x);
    if (auto x = f.req(3)) r.year = json::read_i32(*x);
    // Loop index i maps to key 4 + i, from "month" (i = 0) to "type" (i = 5), in the same order as
    // this table.
    uint8_t* bytes[] = {&r.month, &r.day, &r.hour, &r.minute, &r.second, &r.type};
    for (size_t i = 0; i < 6; ++i)
        if (auto x = f.req(4 + i)) *bytes[i] = json::read_u8(*x);
    if (auto x = f.get(10)) r.simple_recording = json::read_bool(*x);
    f.finish();
    return r;
}

EventsMeta events_meta(const Value& v) {
    // The meta members start with an underscore, so an event object, whose keys differ, does not
    // fit this field list.
    Fields f(v, {{"_total"}, {"_start"}, {"_sent"}, {"_next"}}, "struct EventsMeta");
    EventsMeta m;
    if (auto x = f.req(0)) m.total = json::read_u32(*x);
    if (auto x = f.req(1)) m.start = json::read_u32(*x);
    if (auto x = f.req(2)) m.sent = json::read_u32(*x);
    // When opt returns null, next stays empty; that case is kept apart from a value of 0.
    if (auto x = f.opt(3)) m.next = json::read_u32(*x);
    f.finish();
    return m;
}

}  // namespace

template <>
net::Result<SystemInfo> read_record<SystemInfo>(std::string_view body) {
    return guarded<SystemInfo>(body, system_info);
}

template <>
net::Result<IdResponse> read_record<IdResponse>(std::string_view body) {
    // Each specialisation below follows the same pattern: declare the keys, read them in index
    // order, and call finish before returning.
    return guarded<IdResponse>(body, [](const Value& v) {
        Fields f(v, {{"id"}}, "struct IdResponse");
        IdResponse r;
        if (auto x = f.req(0)) r.id = json::read_string(*x);
        f.finish();
        return r;
    });
}

template <>
net::Result<ClockRegisters> read_record<ClockRegisters>(std::string_view body) {
    return guarded<ClockRegisters>(body, clock_registers);
}

template <>
net::Result<BatteryRegisters> read_record<BatteryRegisters>(std::string_view body) {
    return guarded<BatteryRegisters>(body, [](const Value& v) {
        Fields f(v, {{"sw_version"}, {"rtc_battery_voltage"}}, "struct BatteryRegisters");
        BatteryRegisters r;
        if (auto x = f.req(0)) r.sw_version = json::read_u8(*x);
        r.rtc_battery_voltage = opt_u8(f, 1);
        f.finish();
        return r;
    });
}

template <>
net::Result<ConfigurationRegisters> read_record<ConfigurationRegisters>(std::string_view body) {
    return guarded<ConfigurationRegisters>(body, [](const Value& v) {
        Fields f(v,
                 {{"hw_version"}, {"sw_version"}, {"lcd_contrast", "config_reserved0"},
                  {"lcd_brightness", "config_reserved1"}, {"lcd_idle_flags", "config_reserved2"},
                  {"lcd_idle_brightness"}},
                 "struct ConfigurationRegisters");
        ConfigurationRegisters r;
        if (auto x = f.req(0)) r.hw_version = json::read_u8(*x);
        if (auto x = f.req(1)) r.sw_version = json::read_u8(*x);
        if (auto x = f.get(2)) r.lcd_contrast = json::read_u8(*x);
        r.lcd_brightness = opt_u8(f, 3);
        r.lcd_idle_flags = opt_u8(f, 4);
        r.lcd_idle_brightness = opt_u8(f, 5);
        f.finish();
        return r;
    });
}

template <>
net::Result<Written> read_record<Written>(std::string_view body) {
    return guarded<Written>(body, [](const Value& v) {
        Fields f(v, {{"written"}}, "struct Written");
        Written r;
        if (auto x = f.req(0)) r.written = json::read_u8(*x);
        f.finish();
        return r;
    });
}

template <>
net::Result<StatusResponse> read_record<StatusResponse>(std::string_view body) {
    return guarded<StatusResponse>(body, [](const Value& v) {
        Fields f(v, {{"sync_result"}, {"sync_difference_seconds"}, {"status"}}, "struct StatusResponse");
        StatusResponse r;
        r.sync_result = opt_u8(f, 0);
        // sync_difference_seconds is read as a signed 64-bit number, so negative differences are
        // kept.
        if (auto x = f.opt(1)) r.sync_difference_seconds = json::read_i64(*x);
        if (auto x = f.req(2)) r.status = json::read_string(*x);
        f.finish();
        return r;
    });
}

template <>
net::Result<OtaDataResponse> read_record<OtaDataResponse>(std::string_view body) {
    return guarded<OtaDataResponse>(body, [](const Value& v) {
        Fields f(v, {{"status"}, {"received"}}, "struct OtaDataResponse");
        OtaDataResponse r;
        if (auto x = f.req(0)) r.status = json::read_string(*x);
        if (auto x = f.req(1)) r.received = json::read_u32(*x);
        f.finish();
        return r;
    });
}

template <>
net::Result<LastRfidResponse> read_record<LastRfidResponse>(std::string_view body) {
    return guarded<LastRfidResponse>(body, [](const Value& v) {
        Fields f(v, {{"last_rfid"}}, "struct LastRfidResponse");
        LastRfidResponse r;
        if (auto x = f.req(0)) r.last_rfid = json::read_string(*x);
        f.finish();
        return r;
    });
}

template <>
net::Result<WifiStatusResponse> read_record<WifiStatusResponse>(std::string_view body) {
    return guarded<WifiStatusResponse>(body, [](const Value& v) {
        Fields f(v, {{"net_connected"}, {"ssid"}}, "struct WifiStatusResponse");
        WifiStatusResponse r;
        if (auto x = f.get(0)) r.net_connected = json::read_bool(*x);
        if (auto x = f.get(1)) r.ssid = json::read_string(*x);
        f.finish();
        return r;
    });
}

template <>
net::Result<WifiScanResponse> read_record<WifiScanResponse>(std::string_view body) {
    return guarded<WifiScanResponse>(body, [](const Value& v) {
        Fields f(v, {{"networks"}}, "struct WifiScanResponse");
        WifiScanResponse r;
        // A missing "networks" member gives an empty list. Within each network, a missing ssid or
        // rssi leaves "" or 0.
        if (auto x = f.get(0)) {
            for (const Value& e : json::items_of(*x, "a sequence")) {
                Fields n(e, {{"ssid"}, {"rssi"}}, "struct WifiScanNetwork");
                WifiScanNetwork net;
                if (auto s = n.get(0)) net.ssid = json::read_string(*s);
                if (auto s = n.get(1)) net.rssi = json::read_i32(*s);
                r.networks.push_back(std::move(net));
            }
        }
        f.finish();
        return r;
    });
}

template <>
net::Result<std::vector<AllEventsItem>> read_record<std::vector<AllEventsItem>>(std::string_view body) {
    return guarded<std::vector<AllEventsItem>>(body, [](const Value& v) {
        // The body must be an array. Each element becomes one item, in body order, and the vector
        // is reserved to the element count.
        const auto& elements = json::items_of(v, "a sequence");
        std::vector<AllEventsItem> items;
        items.reserve(elements.size());
        for (const Value& e : elements) {
            // RfidEvent is tried first, so an element that reads as an event never becomes meta.
            // Its error is discarded, and only the EventsMeta attempt decides whether the element
            // fails.
            try {
                items.emplace_back(rfid_event(e));
                continue;
            } catch (const json::ReadError&) {
            }
            try {
                items.emplace_back(events_meta(e));
            } catch (const json::ReadError&) {
                // When an element fits neither shape, the whole list fails with this generic
                // message at that element's end. The reasons from the two attempts are not kept.
                json::fail("data did not match any variant of untagged enum AllEventsItem", e.end);
            }
        }
        return items;
    });
}

net::Result<bool> read_policy_written(std::string_view body) {
    return guarded<bool>(body, [](const Value& v) {
        // A reply of the wrong shape is not an error here. An array or string gives false, and
        // only text that fails to parse gives an error.
        if (!v.is_object()) return false;
        json::check_unique_keys(v);
        const Value* w = v.find("written");
        // Only an integer literal whose text is exactly "1" passes. For example, {"written":1}
        // gives true, while {"written":"1"}, {"written":1.0} and {"written":2} give false.
        return w != nullptr && w->is_number() && w->integral && w->text == "1";
    });
}

}  // namespace vurnal::wifi
