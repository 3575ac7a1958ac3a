/*
 * Holds the clock rules shared by the USB and Wi-Fi paths. A job's reference is advanced to now
 * and turned into six plain-binary clock fields. Recorder fields are decoded and compared within
 * ±5 s. Device answers are parsed into TimeSyncOutcome, and each result becomes a log line, a UI
 * status code and, for automatic jobs, a TimeSyncRecord for the scheduler. A DST refusal travels
 * as error text containing kDstBlocked and is recognised again by substring.
 */
#include "device/time/time_sync.h"

#include <fmt/format.h>

#include "common/log.h"
#include "common/process_values.h"

namespace vurnal::device {

using namespace std::chrono;

namespace {
constexpr const char* kDstBlocked = "DST_SYNC_BLOCKED";

bool is_dst_error(const std::string& e) { return e.find(kDstBlocked) != std::string::npos; }

CivilTime civil_reference(const TimeSyncJob& job) { return utc_to_civil(reference_to_local(job)); }
}  // namespace

bool app_time_priority() { return process_values().time_sync_mode.load(); }
bool auto_sync_usb_enabled() { return process_values().auto_sync_usb.load(); }

UtcSeconds reference_to_local(const TimeSyncJob& job) {
    // reference_now advances the stored reference by the monotonic time since it was taken;
    // flooring to whole seconds keeps fields and differences integral.
    return floor<seconds>(reference_now(job.reference, process_mono_clock()->now()));
}

bool in_autumn_dst_window(UtcTime instant) {
    const CivilTime civil = utc_to_civil(instant);
    const auto dp = floor<days>(civil);
    const year_month_day ymd(dp);
    if (ymd.month() != October) return false;
    if (ymd != last_sunday_of_month(int(ymd.year()), 10)) return false;
    const hh_mm_ss hms(civil - dp);
    // Minutes since midnight: 01:59 gives 119 and 03:00 gives 180; seconds are ignored, so
    // 02:30:45 gives 150 and is inside.
    const long m = hms.hours().count() * 60 + hms.minutes().count();
    return m >= 119 && m <= 180;
}

Result<ClockFields> reference_to_clock_fields(const TimeSyncJob& job) {
    const UtcSeconds utc = reference_to_local(job);
    // Refused before any conversion; the error text is what later maps to BlockedDstWindow and the
    // DST status code.
    if (in_autumn_dst_window(utc)) return Error{kDstBlocked};
    const CivilTime civil = utc_to_civil(utc);
    const auto dp = floor<days>(civil);
    const year_month_day ymd(dp);
    const int y = int(ymd.year());
    // The recorder keeps only year minus 2000 in one byte, e.g. 2024 becomes 24.
    if (y < 2000 || y > 2099) return Error{"reference outside recorder calendar range"};
    const hh_mm_ss hms(civil - dp);
    return ClockFields{uint8_t(hms.seconds().count()), uint8_t(hms.minutes().count()), uint8_t(hms.hours().count()),
                       uint8_t(unsigned(ymd.day())), uint8_t(unsigned(ymd.month())), uint8_t(y - 2000)};
}

std::optional<CivilTime> decode_clock_fields(std::span<const uint8_t> b) {
    if (b.size() < 6) return std::nullopt;
    // Order is second, minute, hour, day, month, year offset; after the range checks the day is
    // tested against the month length, so day 29, month 2, year 23 is rejected.
    if (b[5] > 99 || b[4] < 1 || b[4] > 12 || b[0] > 59 || b[2] > 23 || b[1] > 59 || b[3] < 1) return std::nullopt;
    const year_month_day_last last(year(2000 + b[5]) / month(b[4]) / std::chrono::last);
    if (b[3] > unsigned(last.day())) return std::nullopt;
    return make_civil(2000 + b[5], b[4], b[3], b[2], b[1], b[0]);
}

bool needs_time_sync(const TimeSyncJob& job, std::optional<CivilTime> recorder_clock) {
    // Manual jobs and unreadable recorder clocks always write; automatic ones write only past 5 s
    // either way, e.g. 6 s writes, -5 s skips.
    if (!job.automatic || !recorder_clock) return true;
    const auto d = (civil_reference(job) - *recorder_clock).count();
    return d > 5 || d < -5;
}

TimeSyncOutcome clock_difference_outcome(const TimeSyncJob& job, CivilTime recorder_clock) {
    return TimeSyncOutcome::skipped((civil_reference(job) - recorder_clock).count());
}

Result<TimeWriteAnswer> parse_time_write_response(std::span<const uint8_t> a) {
    if (a.empty() || a[0] != 0xF0) return Error{"Urządzenie nie potwierdziło zapisu czasu"};
    // One byte, or a second byte other than 0xA2, is an acknowledgement without outcome; only the
    // long form carries kind and difference.
    if (a.size() == 1 || a[1] != 0xA2) return TimeWriteAnswer{PlainAck{}};
    if (a.size() < 12 || a[3] > 1) return Error{"Niepełna lub nieprawidłowa odpowiedź synchronizacji czasu"};
    const bool has = a[3] == 1;
    int64_t diff = 0;
    if (has) {
        uint64_t u = 0;
        // Bytes 4 to 11 form a little-endian 64-bit value read as signed, so 0xFE followed by
        // seven 0xFF gives -2.
        for (int i = 11; i >= 4; --i) u = (u << 8) | a[i];
        diff = int64_t(u);
    }
    auto r = sync_outcome_from_device(a[2], has, diff);
    if (!r) return Error{r.error()};
    return TimeWriteAnswer{r.value()};
}

SyncResult sync_outcome_from_device(uint8_t kind, bool has_difference, int64_t difference) {
    using K = TimeSyncOutcome::Kind;
    switch (kind) {
    case 1: return TimeSyncOutcome::of(K::ClockWritten);
    case 2:
        // A device skip is accepted only with a difference inside the same ±5 s tolerance used
        // locally.
        if (has_difference && difference >= -5 && difference <= 5) return TimeSyncOutcome::skipped(difference);
        return Error{"Nieprawidłowy wynik pominięcia korekty czasu"};
    case 3: return TimeSyncOutcome::of(K::DeferredToRecorderNtp);
    default: return Error{fmt::format("Nieznany wynik synchronizacji czasu: {}", kind)};
    }
}

std::string sync_status_code(const SyncResult& result) {
    using K = TimeSyncOutcome::Kind;
    // Only errors carrying the DST marker get their own code; deferred, failed and blocked outcome
    // values fall to the generic error code.
    if (!result) return is_dst_error(result.error()) ? "ERR_TIME_SYNC_DST_BLOCKED" : "ERR_TIME_SYNC";
    switch (result.value().kind) {
    case K::ClockWritten:
    case K::SkippedWithinTolerance:
    case K::SkippedRecorderNtpCurrent:
    case K::AcceptedUnconfirmed: return "OK_TIME_SYNC";
    default: return "ERR_TIME_SYNC";
    }
}

std::string reference_source_text(const ReferenceTime& ref) {
    if (ref.source == TimeSource::ComputerClock) return "aplikacja (zegar komputera)";
    return fmt::format("NTP {} (przez aplikację)", kNtpServerHost);
}

std::string outcome_text(const TimeSyncOutcome& o) {
    using K = TimeSyncOutcome::Kind;
    switch (o.kind) {
    case K::ClockWritten: return "wykonana — OK";
    case K::SkippedWithinTolerance: {
        const int64_t a = o.difference_seconds < 0 ? -o.difference_seconds : o.difference_seconds;
        // The less-or-equal sign appears only at exactly 5 s, e.g. -5 shows with ≤ and +3 with <.
        return fmt::format("pominięta — różnica {:+} s {} ±5 s", o.difference_seconds, a == 5 ? "≤" : "<");
    }
    case K::SkippedRecorderNtpCurrent: return "pominięta — rejestrator ma aktualny wzorzec NTP";
    case K::AcceptedUnconfirmed:
        return "polecenie przyjęte — firmware nie podał, czy wykonał automatyczną korektę";
    case K::DeferredToRecorderNtp: return "odroczona — pierwszeństwo synchronizacji NTP rejestratora";
    case K::BlockedDstWindow: return "zablokowana — okno jesiennej zmiany czasu";
    case K::Failed: break;
    }
    return "nieudana";
}

std::string sync_outcome_text(const std::string& device_key, const std::string& transport_label, bool automatic,
                              const std::string& source_text, const std::string& outcome_part) {
    return fmt::format("Synchronizacja czasu [{}, {}, {}]: {}; źródło wzorca: {}", device_key, transport_label,
                       automatic ? "automatyczna" : "ręczna", outcome_part, source_text);
}

void record_sync_result(const TimeSyncJob& job, const std::string& device_key, const std::string& transport_label,
                        const SyncResult& result) {
    using K = TimeSyncOutcome::Kind;
    TimeSyncOutcome folded;
    std::string part;
    if (result) {
        folded = result.value();
        part = outcome_text(folded);
    } else if (is_dst_error(result.error())) {
        folded = TimeSyncOutcome::of(K::BlockedDstWindow);
        part = outcome_text(folded);
    } else {
        folded = TimeSyncOutcome::of(K::Failed);
        part = "nieudana — " + result.error();
    }
    // The key and sequence come from the reply, which drain_replies matches to the pending
    // dispatch; manual jobs have no reply and send nothing.
    if (job.reply) job.reply->sender.send(TimeSyncRecord{folded, job.reply->device_key, job.reply->dispatch_seq});
    const std::string text =
        sync_outcome_text(device_key, transport_label, job.automatic, reference_source_text(job.reference), part);
    auto logger = log::get("time_sync");
    // Only Failed logs as a warning; DST blocks and deferrals log at info level.
    if (folded.kind == K::Failed)
        logger->warn("{}", text);
    else
        logger->info("{}", text);
}

}  // namespace vurnal::device
