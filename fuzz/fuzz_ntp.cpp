// NTP answers: an accepted reply gives a reference inside the recorders'
// calendar (2000-2099), taken when the reply arrived.
#include <chrono>

#include "device/time/reference_time.h"
#include "fuzz_support.h"

// Input: two bytes of round trip (ms), one byte choosing whether the reply
// carries the request's nonce, then the reply datagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace std::chrono;
    using namespace vurnal::device;
    vurnal::fuzz::Input in(data, size);
    const int rtt_ms = in.byte() | (in.byte() << 8);
    const bool echoed = (in.byte() & 1) == 0;
    const std::string_view reply_text = in.rest();
    const std::span<const uint8_t> reply(reinterpret_cast<const uint8_t*>(reply_text.data()), reply_text.size());
    NtpNonce nonce{1, 2, 3, 4, 5, 6, 7, 8};
    if (echoed && reply.size() >= 32) std::copy(reply.begin() + 24, reply.begin() + 32, nonce.begin());
    const MonoInstant t1{hours(1000)};
    const MonoInstant t4 = t1 + milliseconds(rtt_ms);
    auto ref = evaluate_ntp_reply(reply, nonce, t1, t4);
    if (!ref) return 0;
    FUZZ_RULE(ref->source == TimeSource::Ntp && ref->taken_at == t4);
    const int year = int(year_month_day(floor<days>(ref->utc)).year());
    FUZZ_RULE(year >= 2000 && year <= 2100);  // the last instant of 2099 plus at most half a round trip
    (void)utc_text(ref->utc);
    return 0;
}
