/*
 * Provides fake time ports that record every call: sync jobs, time-policy writes and clock reads.
 * Each fake has an open flag; when it is false, sync_time and read_clock return false and record
 * nothing. write_time_policy still records the call and returns the flag. usb_row and net_row
 * build rows that the clock tests start from.
 */
#pragma once
// Recording stand-ins for the transport workers.
#include <mutex>
#include <string>
#include <vector>

#include "device/time/time_ports.h"

namespace vurnal::device::test {

// One recorded sync; the address stays empty for the LPC and USB fakes, whose calls carry no
// address.
struct SyncCall {
    std::string address;
    std::string device_key;
    TimeSyncJob job;
};

struct FakeLpc : LpcTimePort {
    bool open = true;
    std::vector<SyncCall> syncs;
    bool sync_time(const std::string& key, const TimeSyncJob& job) override {
        if (!open) return false;
        syncs.push_back({"", key, job});
        return true;
    }
};

struct FakeUsb : UsbTimePort {
    bool open = true;
    std::vector<SyncCall> syncs;
    std::vector<std::pair<std::string, bool>> policies;
    std::vector<ClockReadRequest> reads;
    bool sync_time(const std::string& key, const TimeSyncJob& job) override {
        if (!open) return false;
        syncs.push_back({"", key, job});
        return true;
    }
    // Records the policy even when closed, returning the open flag as the result.
    bool write_time_policy(const std::string& key, bool policy) override {
        policies.emplace_back(key, policy);
        return open;
    }
    bool read_clock(const ClockReadRequest& r) override {
        if (!open) return false;
        reads.push_back(r);
        return true;
    }
};

struct FakeWifi : WifiTimePort {
    bool open = true;
    std::vector<SyncCall> syncs;
    // Only the address is kept; the device key argument is ignored.
    std::vector<std::pair<std::string, bool>> policies;  // address, policy
    std::vector<std::pair<std::string, ClockReadRequest>> reads;
    bool sync_time(const std::string& address, const std::string& key, const TimeSyncJob& job) override {
        if (!open) return false;
        syncs.push_back({address, key, job});
        return true;
    }
    bool write_time_policy(const std::string& address, const std::string&, bool policy) override {
        policies.emplace_back(address, policy);
        return open;
    }
    bool read_clock(const std::string& address, const ClockReadRequest& r) override {
        if (!open) return false;
        reads.emplace_back(address, r);
        return true;
    }
};

// A USB row that is connected, with link kind 2, model 562, firmware 13 and order number 1; tests
// lower the firmware or change the link to make a row ineligible.
inline DeviceInfo usb_row(const std::string& key, int32_t firmware = 13, int32_t link = 2) {
    DeviceInfo r;
    r.id = key;
    r.usb_connected = true;
    r.usb_link_kind = link;
    r.firmware_number = firmware;
    r.model_code = 562;
    r.order_number = 1;
    return r;
}

// A network row: online, link kind 3, model 563, with no USB connection and no order number set.
inline DeviceInfo net_row(const std::string& key, int32_t firmware = 13) {
    DeviceInfo r;
    r.id = key;
    r.network_online = true;
    r.usb_link_kind = 3;
    r.firmware_number = firmware;
    r.model_code = 563;
    return r;
}

}  // namespace vurnal::device::test
