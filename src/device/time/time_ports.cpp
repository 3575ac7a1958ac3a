/*
 * Converts between CivilTime and the CivilDateTime field struct, builds and sends ClockReading
 * answers, and forwards sync status codes to the UI sink.
 */
#include "device/time/time_ports.h"

namespace vurnal::device {

CivilTime to_civil_time(const CivilDateTime& c) {
    return make_civil(c.year, unsigned(c.month), unsigned(c.day), c.hour, c.minute, c.second);
}

CivilDateTime to_civil_date_time(CivilTime c) {
    using namespace std::chrono;
    // Splitting at the day boundary leaves a time of day under 24 h, so hours, minutes and seconds
    // come out in range.
    const auto dp = floor<days>(c);
    const year_month_day ymd(dp);
    const hh_mm_ss hms(c - dp);
    return CivilDateTime{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())),
                         int(hms.hours().count()), int(hms.minutes().count()), int(hms.seconds().count())};
}

void send_clock_reading(const ClockReadRequest& request, std::optional<CivilTime> clock, bool sd_status_known,
                        uint8_t sd_status, bool csv_capable, uint8_t sync_status_bit) {
    ClockReading r;
    r.device_key = request.device_key;
    r.order_number = request.order_number;
    r.request_id = request.request_id;
    r.firmware_number = request.firmware_number;
    r.via_network = request.via_network;
    // Stamped when the answer is built, on the process monotonic clock.
    r.received_at = process_mono_clock()->now();
    if (clock) r.clock = to_civil_date_time(*clock);
    r.sd_status_known = sd_status_known;
    r.sd_status = sd_status;
    r.csv_capable = csv_capable;
    r.sync_status_bit = sync_status_bit;
    request.reply.send(std::move(r));
}

bool post_time_sync_status(const TimeSyncUi& target, const std::string& device_key, const std::string& status_code) {
    if (!target.sink) return false;
    // Key and code are copied into the closure because it runs later on the UI thread.
    return post_to_ui(target.ui, [sink = target.sink, device_key, status_code](QObject&) {
        sink->on_time_sync_status(device_key, status_code);
    });
}

}  // namespace vurnal::device
