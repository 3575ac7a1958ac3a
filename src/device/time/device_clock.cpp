/*
 * Keeps the last clock reading of each eligible recorder row and renders it as text that moves
 * forward with the monotonic clock between reads. device_clock_tick drives everything: it prunes
 * per-key state for rows no longer eligible, drains replies from the channel through
 * apply_reading, then renders each eligible row and, when nothing is busy and no read is pending
 * or recent, sends a new read over USB or the network. Replies are matched back to rows by device
 * key, order number, firmware number, request id and route, so answers to stale requests are
 * dropped. identity_, request_time_ and readings_ share the device key, and the last two are
 * pruned whenever identity_ loses a key.
 */
#include "device/time/device_clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace vurnal::device {

using namespace std::chrono;

namespace {

// Only these model codes take part in clock reading; both eligible and apply_reading check it.
bool clock_model(int32_t m) { return m == 562 || m == 563 || m == 572; }
// While any of these flags is set, no read is sent for the row and replies for it are ignored.
bool op_flags(const DeviceInfo& r) { return r.downloading || r.restarting || r.writing; }
// A row is USB-routed only when connected with a link kind other than 1; any other row is read
// over the network.
bool usb_route(const DeviceInfo& r) { return r.usb_connected && r.usb_link_kind != 1; }
// Rows failing this test are cleared on every tick and lose their stored state on the next prune.
bool eligible(const DeviceInfo& r) {
    return r.firmware_number >= 12 && clock_model(r.model_code) && !r.placeholder &&
           (usb_route(r) || r.network_online);
}
// Resets every clock field to its unknown value (-1 for sd_status and time_sync_mode) with no
// request outstanding (id 0).
void clear_clock(DeviceInfo& r) {
    r.clock_text.clear();
    r.sd_status = -1;
    r.csv_capable = false;
    r.clock_read_in_flight = false;
    r.clock_request_id = 0;
    r.time_sync_mode = -1;
}

}  // namespace

// Date order follows date_format: 1 gives year-month-day, 2 month-day-year, and any other value
// day-month-year; the time of day always follows after three spaces.
std::string clock_display_text(CivilTime civil, int date_format) {
    const auto dp = floor<days>(civil);
    const year_month_day ymd(dp);
    // The remainder after flooring to whole days is the time of day, so hours stay in 0-23 and 7 h
    // 8 min 9 s prints as 07:08:09.
    const hh_mm_ss hms(civil - dp);
    const int y = int(ymd.year());
    const unsigned m = unsigned(ymd.month()), d = unsigned(ymd.day());
    std::string date;
    if (date_format == 1)
        date = fmt::format("{:04}-{:02}-{:02}", y, m, d);
    else if (date_format == 2)
        date = fmt::format("{:02}-{:02}-{:04}", m, d, y);
    else
        date = fmt::format("{:02}-{:02}-{:04}", d, m, y);
    return fmt::format("{}   {:02}:{:02}:{:02}", date, hms.hours().count(), hms.minutes().count(),
                       hms.seconds().count());
}

// A null mono falls back to the process clock. The sender made here is copied into every request,
// and tick drains the receiver.
DeviceClockDisplay::DeviceClockDisplay(std::shared_ptr<UsbTimePort> usb, std::shared_ptr<WifiTimePort> wifi,
                                       BusyCheck events_fetch_busy, AddressLookup addresses,
                                       std::shared_ptr<const MonotonicClock> mono)
    : usb_(std::move(usb)), wifi_(std::move(wifi)), busy_(std::move(events_fetch_busy)),
      addresses_(std::move(addresses)), mono_(mono ? std::move(mono) : process_mono_clock()) {
    auto [tx, rx] = make_channel<ClockReading>();
    reply_tx_ = std::move(tx);
    reply_rx_ = std::move(rx);
}

// Nothing is applied while busy, so a reply that arrives then is lost and the row is read again
// later.
void DeviceClockDisplay::apply_reading(std::vector<DeviceInfo>& rows, const ClockReading& rd, bool busy) {
    if (busy) return;
    // A reply is applied only to the row that still has the same device, order number, firmware
    // number and outstanding request id, is not mid-operation, is still eligible, and uses the
    // route the reply came over.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DeviceInfo& r) {
        if (r.id != rd.device_key || uint32_t(r.order_number) != rd.order_number ||
            uint32_t(r.firmware_number) != rd.firmware_number)
            return false;
        if (uint32_t(r.clock_request_id) != rd.request_id || r.firmware_number < 12 || op_flags(r)) return false;
        if (!clock_model(r.model_code) || r.placeholder) return false;
        return usb_route(r) ? !rd.via_network : (r.network_online && rd.via_network);
    });
    if (it == rows.end()) return;
    DeviceInfo& row = *it;
    // Clearing in-flight lets a later tick send the next read once the 10 s gap has passed.
    row.clock_read_in_flight = false;
    row.sd_status = rd.sd_status_known ? rd.sd_status : -1;
    row.csv_capable = rd.csv_capable;
    // A sync bit of 2 leaves the previous time_sync_mode as it was.
    if (rd.sync_status_bit != 2) row.time_sync_mode = rd.sync_status_bit;
    // A reply without a clock value drops the stored reading, so the row shows no time until a
    // later reply carries one.
    if (!rd.clock) {
        readings_.erase(rd.device_key);
        return;
    }
    const CivilTime civil = to_civil_time(*rd.clock);
    std::optional<UtcSeconds> utc;
    // With one candidate it is used as is; with two, the one within 3 s of the previous UTC
    // advanced by the monotonic time between receipts wins. Example: previous UTC T received 10 s
    // earlier gives expected T+10 s, and a candidate at T+11 s matches. With no match, utc stays
    // empty.
    const auto candidates = civil_to_utc_candidates(civil);
    if (candidates.size() == 1) {
        utc = candidates.front();
    } else if (candidates.size() == 2) {
        auto prev = readings_.find(rd.device_key);
        if (prev != readings_.end() && prev->second.utc) {
            const auto expected = *prev->second.utc + (rd.received_at - prev->second.received_at);
            for (const auto& c : candidates) {
                const auto diff = c - expected;
                if (diff <= seconds(3) && diff >= -seconds(3)) {
                    utc = c;
                    break;
                }
            }
        }
    }
    // Stored even without a resolved UTC; tick then advances the civil value itself.
    readings_[rd.device_key] = StoredReading{rd.received_at, utc, civil};
}

// busy combines the external fetch check with every row's flags, so one busy row stops reads and
// reply handling for all rows.
void DeviceClockDisplay::device_clock_tick(std::vector<DeviceInfo>& rows, const std::string& read_label, int date_format) {
    const bool busy = (busy_ && busy_()) || std::any_of(rows.begin(), rows.end(), [](const DeviceInfo& r) {
                          return op_flags(r) || r.busy;
                      });

    // Keys with no eligible row lose their identity; request times and readings then follow
    // identity_.
    std::erase_if(identity_, [&](const auto& kv) {
        return std::none_of(rows.begin(), rows.end(),
                            [&](const DeviceInfo& r) { return r.id == kv.first && eligible(r); });
    });
    std::erase_if(request_time_, [&](const auto& kv) { return !identity_.contains(kv.first); });
    std::erase_if(readings_, [&](const auto& kv) { return !identity_.contains(kv.first); });

    while (auto rd = reply_rx_.try_recv()) apply_reading(rows, *rd, busy);

    // now is read once per tick and serves both the elapsed time and the 10 s throttle.
    const MonoInstant now = mono_->now();
    // The marker appears only while elapsed floors to zero, i.e. within the first second after a
    // reading arrived.
    const std::string marker = "[" + read_label + "]";
    for (DeviceInfo& row : rows) {
        if (!eligible(row)) {
            clear_clock(row);
            continue;
        }
        const std::string& key = row.id;
        const bool network = !usb_route(row);
        // Any change of order number, firmware number or route resets the row's stored reading and
        // pending request, so old values never carry over to a different device state.
        const Identity id{row.order_number, row.firmware_number, network};
        auto idit = identity_.find(key);
        if (idit == identity_.end() || idit->second != id) {
            clear_clock(row);
            row.busy = false;
            identity_[key] = id;
            readings_.erase(key);
            request_time_.erase(key);
        }

        // Text is rebuilt from the stored reading on every tick and stays empty when there is
        // none.
        row.clock_text.clear();
        if (auto rit = readings_.find(key); rit != readings_.end()) {
            // Elapsed is floored to whole seconds and clamped at zero. Example: a reading received
            // 2.7 s ago is shown advanced by 2 s.
            auto elapsed = floor<seconds>(now - rit->second.received_at);
            if (elapsed < seconds::zero()) elapsed = seconds::zero();
            // With a resolved UTC the advance happens in UTC and is converted back; otherwise
            // seconds are added to the civil time directly.
            const CivilTime shown =
                rit->second.utc ? utc_to_civil(*rit->second.utc + elapsed) : rit->second.clock + elapsed;
            row.clock_text = clock_display_text(shown, date_format);
            if (elapsed == seconds::zero()) row.clock_text = marker + " " + row.clock_text;
        }

        // While busy, the pending request is abandoned: id 0 keeps a late reply from matching, and
        // the erased request time lets the first non-busy tick send at once.
        if (busy || op_flags(row)) {
            row.clock_read_in_flight = false;
            row.clock_request_id = 0;
            request_time_.erase(key);
            continue;
        }
        if (row.clock_read_in_flight) continue;
        // At most one send per key every 10 s, counted from the last successful send.
        if (auto rt = request_time_.find(key); rt != request_time_.end() && now - rt->second < seconds(10)) continue;

        // The counter wraps from the int32 maximum to 1, so 0 stays reserved for no request.
        request_counter_ =
            request_counter_ == std::numeric_limits<int32_t>::max() ? 1 : request_counter_ + 1;
        ClockReadRequest req{reply_tx_, key, uint32_t(row.order_number), uint32_t(request_counter_),
                             uint32_t(row.firmware_number), network};
        bool sent = false;
        // USB rows use the USB port; network rows need an address from the lookup, and without one
        // nothing is sent.
        if (!network) {
            sent = usb_ && usb_->read_clock(req);
        } else if (auto addr = addresses_ ? addresses_(key) : std::nullopt) {
            sent = wifi_ && wifi_->read_clock(*addr, req);
        }
        // Only a successful send marks the row in flight and records the send time.
        if (sent) {
            row.clock_read_in_flight = true;
            row.clock_request_id = request_counter_;
            request_time_[key] = mono_->now();
        } else {
            // A failed send blanks the text even when a reading is stored; the next attempt
            // follows the same 10 s rule.
            row.clock_text.clear();
        }
    }
}

}  // namespace vurnal::device
