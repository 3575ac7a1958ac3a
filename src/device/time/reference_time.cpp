/*
 * Parses and checks NTP replies and keeps the process-wide latest reference time. A request
 * carries an 8-byte nonce in its transmit field. evaluate_ntp_reply checks the header, stratum,
 * echoed nonce, round trip, dispersion and server timings, then takes the server's transmit
 * timestamp plus half the network delay. The result is tied to the monotonic instant the reply
 * arrived, and reference_now carries it forward from there.
 */
#include "device/time/reference_time.h"

#include <fmt/format.h>

#include <mutex>

namespace vurnal::device {

using namespace std::chrono;

namespace {
std::mutex g_latest_mutex;
std::optional<ReferenceTime> g_latest;

uint64_t be64(std::span<const uint8_t> b) {
    uint64_t v = 0;
    // Big-endian: the first byte ends up most significant.
    for (int i = 0; i < 8; ++i) v = (v << 8) | b[i];
    return v;
}
uint32_t be32(std::span<const uint8_t> b) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
}  // namespace

UtcTime reference_now(const ReferenceTime& ref, MonoInstant now) {
    auto elapsed = duration_cast<nanoseconds>(now - ref.taken_at);
    if (elapsed < nanoseconds::zero()) elapsed = nanoseconds::zero();
    return ref.utc + elapsed;
}

std::optional<ReferenceTime> latest_reference() {
    std::lock_guard lock(g_latest_mutex);
    return g_latest;
}

void store_latest_reference(std::optional<ReferenceTime> ref) {
    std::lock_guard lock(g_latest_mutex);
    g_latest = ref;
}

Result<UtcTime> ntp_timestamp_to_datetime(std::span<const uint8_t, 8> bytes) {
    if (be64(bytes) == 0) return Error{"missing NTP timestamp"};
    const int64_t s = be32(bytes.first<4>());
    const uint64_t f = be32(bytes.subspan<4, 4>());
    // Scales the 32-bit fraction to nanoseconds; 0x80000000 gives 500'000'000 ns. The product fits
    // in 64 bits because f is below 2^32.
    const nanoseconds frac((f * 1'000'000'000ULL) >> 32);
    // NTP seconds count from 1900, so subtracting the 1900-to-1970 offset gives system-clock time
    // in era 0.
    const UtcTime era0 = UtcTime(seconds(s - 2'208'988'800LL)) + frac;
    const int y0 = int(year_month_day(floor<days>(era0)).year());
    if (y0 >= 2000 && y0 <= 2099) return era0;
    // Outside 2000-2099, the value is read as era 1, 2^32 seconds later. Era 1 always lies past
    // 2000, so only the upper bound is checked.
    const UtcTime era1 = UtcTime(seconds(s + 4'294'967'296LL - 2'208'988'800LL)) + frac;
    const UtcTime last = sys_days(2099y / December / 31) + hours(23) + minutes(59) + seconds(59) + nanoseconds(999'999'999);
    if (era1 > last) return Error{"NTP timestamp outside recorder calendar range"};
    return era1;
}

std::array<uint8_t, 48> build_ntp_request(const NtpNonce& nonce) {
    std::array<uint8_t, 48> req{};
    req[0] = 0x23;
    // The nonce goes in the transmit field at offset 40; the reply check expects the server to
    // echo it in the originate field at offset 24.
    for (int i = 0; i < 8; ++i) req[40 + i] = nonce[i];
    return req;
}

Result<ReferenceTime> evaluate_ntp_reply(std::span<const uint8_t> reply, const NtpNonce& nonce, MonoInstant t1,
                                         MonoInstant t4) {
    if (reply.size() < 48) return Error{"short NTP response"};
    // Leap indicator 3 marks an unsynchronised server; only server mode 4 with version 3 or 4
    // passes.
    const uint8_t li = reply[0] >> 6, version = (reply[0] >> 3) & 7, mode = reply[0] & 7;
    if (li == 3 || mode != 4 || (version != 3 && version != 4))
        return Error{"unsynchronized or invalid NTP server reply"};
    // Stratum 0 is a kiss-o'-death reply, such as rate limiting, and values above 15 are invalid.
    if (reply[1] < 1 || reply[1] > 15) return Error{"invalid NTP stratum / rate-limit reply"};
    for (int i = 0; i < 8; ++i)
        if (reply[24 + i] != nonce[i]) return Error{"NTP response belongs to another request"};
    const nanoseconds rtt = duration_cast<nanoseconds>(t4 - t1);
    if (rtt > seconds(2)) return Error{"NTP round trip too long"};
    // Root dispersion at offset 8 is 16.16 fixed-point seconds, so the limit is 5 s.
    if (be32(reply.subspan(8, 4)) > (5u << 16)) return Error{"NTP reference uncertainty too large"};
    auto t2 = ntp_timestamp_to_datetime(reply.subspan<32, 8>());
    if (!t2) return Error{t2.error()};
    auto t3 = ntp_timestamp_to_datetime(reply.subspan<40, 8>());
    if (!t3) return Error{t3.error()};
    // Server processing is transmit minus receive; it may not be negative or exceed the round trip
    // by more than 10 ms of slack.
    const nanoseconds processing = *t3 - *t2;
    if (processing < nanoseconds::zero() || processing > rtt + milliseconds(10))
        return Error{"invalid NTP server timing"};
    // For example, an rtt of 100 ms with 20 ms of processing gives an 80 ms delay, so the
    // reference at t4 is the transmit time plus 40 ms.
    nanoseconds delay = rtt - processing;
    if (delay < nanoseconds::zero()) delay = nanoseconds::zero();
    return ReferenceTime{t4, *t3 + delay / 2, TimeSource::Ntp};
}

std::string utc_text(UtcTime t) {
    const auto dp = floor<days>(t);
    const year_month_day ymd(dp);
    // hh_mm_ss on a nanosecond duration gives the nine subsecond digits printed below.
    const hh_mm_ss hms(t - dp);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:09} +00:00", int(ymd.year()), unsigned(ymd.month()),
                       unsigned(ymd.day()), hms.hours().count(), hms.minutes().count(), hms.seconds().count(),
                       hms.subseconds().count());
}

}  // namespace vurnal::device
