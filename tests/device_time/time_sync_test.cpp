/*
 * Tests the time sync rules: the autumn DST window that blocks writes, and converting a reference
 * into the recorder's six clock fields and back. It also covers when an automatic job needs to
 * write, and how recorder answers and errors become outcomes, status codes and log lines. Each job
 * is stamped on the test clock installed by MonoClockScope, so advancing that clock ages the
 * reference. record_sync_result ties these together: it folds an error into an outcome, logs it
 * and answers the job's reply.
 */
#include <gtest/gtest.h>

#include "device/time/time_sync.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;
using K = TimeSyncOutcome::Kind;

class TimeSyncTest : public ::testing::Test {
protected:
    TimeSyncJob job_at(UtcSeconds utc, bool automatic = true, TimeSource src = TimeSource::Ntp) {
        // The reference is stamped at the current test clock time, and the job has no reply.
        return TimeSyncJob{ReferenceTime{mono.clock->now(), utc, src}, std::nullopt, automatic};
    }
    test::MonoClockScope mono;
};

TEST_F(TimeSyncTest, AutumnWindowCoversBothPassesOfTheRepeatedHour) {
    struct Case { UtcSeconds utc; bool blocked; const char* what; };
    // The window runs from civil 01:59:00 to 03:00:59 inclusive, over both passes of the repeated
    // hour. A second before or after it is allowed, as is the spring change.
    const Case cases[] = {
        {make_utc(2025, 10, 25, 23, 58, 59), false, "civil 01:58:59"},
        {make_utc(2025, 10, 25, 23, 59, 0), true, "civil 01:59:00"},
        {make_utc(2025, 10, 26, 0, 30, 0), true, "civil 02:30 first pass"},
        {make_utc(2025, 10, 26, 1, 30, 0), true, "civil 02:30 second pass"},
        {make_utc(2025, 10, 26, 2, 0, 59), true, "civil 03:00:59"},
        {make_utc(2025, 10, 26, 2, 1, 0), false, "civil 03:01:00"},
        {make_utc(2024, 10, 27, 0, 0, 0), true, "2024 window"},
        {make_utc(2025, 10, 19, 0, 30, 0), false, "a Sunday a week earlier"},
        {make_utc(2025, 3, 30, 0, 59, 0), false, "spring change"},
        {make_utc(2025, 3, 30, 1, 0, 0), false, "spring change"},
    };
    for (const auto& c : cases) EXPECT_EQ(in_autumn_dst_window(c.utc), c.blocked) << c.what;
}

TEST_F(TimeSyncTest, ClockFieldsFollowTheReferenceAndItsAge) {
    auto job = job_at(make_utc(2025, 7, 14, 10, 20, 30));
    // Ages the reference by 12.9 s.
    mono.clock->advance(seconds(12) + milliseconds(900));
    auto f = reference_to_clock_fields(job);
    ASSERT_TRUE(f.ok());
    // Fields are seconds, minutes, hours, day, month and two-digit year. The 30 s plus 12 whole
    // seconds of age give 42, with the 0.9 s dropped, and the summer UTC hour 10 becomes civil 12.
    EXPECT_EQ(f.value(), (ClockFields{42, 20, 12, 14, 7, 25}));

    auto blocked = reference_to_clock_fields(job_at(make_utc(2025, 10, 26, 0, 30, 0)));
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "DST_SYNC_BLOCKED");

    // The last civil second of year 99 is accepted; one second later civil time enters the next
    // century and the conversion fails.
    auto last = reference_to_clock_fields(job_at(make_utc(2099, 12, 31, 22, 59, 59)));
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last.value()[5], 99);
    auto beyond = reference_to_clock_fields(job_at(make_utc(2099, 12, 31, 23, 0, 0)));
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(beyond.error(), "reference outside recorder calendar range");
}

TEST_F(TimeSyncTest, DecodeClockFieldsRejectsImpossibleDates) {
    using B = std::array<uint8_t, 6>;
    // The same field order read back: a leap day in year 24 is valid.
    EXPECT_EQ(decode_clock_fields(B{5, 4, 3, 29, 2, 24}), make_civil(2024, 2, 29, 3, 4, 5));
    // Rejected in turn: day 31 of month 4, month 0, year 100, day 29 of month 2 in year 25, second
    // 60, minute 60, hour 24 and day 0.
    for (const B b : {B{0, 0, 0, 31, 4, 25}, B{0, 0, 0, 1, 0, 25}, B{0, 0, 0, 1, 1, 100}, B{0, 0, 0, 29, 2, 25},
                      B{60, 0, 0, 1, 1, 25}, B{0, 60, 0, 1, 1, 25}, B{0, 0, 24, 1, 1, 25}, B{0, 0, 0, 0, 1, 25}})
        EXPECT_FALSE(decode_clock_fields(b)) << int(b[3]) << "/" << int(b[4]) << "/" << int(b[5]);
}

TEST_F(TimeSyncTest, AutomaticJobWritesOnlyWhenMoreThanFiveSecondsOff) {
    const auto ref = make_utc(2025, 7, 14, 10, 0, 0);  // civil 12:00:00
    const auto job = job_at(ref);
    const auto civil = make_civil(2025, 7, 14, 12, 0, 0);
    // Within ±5 s inclusive an automatic job leaves the clock alone. At 6 s either way, or with
    // the recorder time unknown, it writes.
    EXPECT_FALSE(needs_time_sync(job, civil - seconds(5)));
    EXPECT_FALSE(needs_time_sync(job, civil + seconds(5)));
    EXPECT_TRUE(needs_time_sync(job, civil - seconds(6)));
    EXPECT_TRUE(needs_time_sync(job, civil + seconds(6)));
    EXPECT_TRUE(needs_time_sync(job, std::nullopt));
    // A manual job writes even when the clocks agree.
    EXPECT_TRUE(needs_time_sync(job_at(ref, false), civil));

    // The difference is reference minus recorder, so a recorder 5 s behind reads +5. The text uses
    // ≤ at the bound and < inside it.
    EXPECT_EQ(outcome_text(clock_difference_outcome(job, civil - seconds(5))),
              "pominięta — różnica +5 s ≤ ±5 s");
    EXPECT_EQ(outcome_text(clock_difference_outcome(job, civil)), "pominięta — różnica +0 s < ±5 s");
    // A recorder 3 s ahead gives -3.
    EXPECT_EQ(clock_difference_outcome(job, civil + seconds(3)).difference_seconds, -3);
}

TEST_F(TimeSyncTest, RecorderReportedOutcomes) {
    // Code 1 means written and code 3 deferred. Code 2 is a skip only with the flag set and a
    // difference within ±5 s, and unknown codes are errors that name the code.
    EXPECT_EQ(sync_outcome_from_device(1, false, 0).value().kind, K::ClockWritten);
    EXPECT_EQ(sync_outcome_from_device(2, true, -5).value(), TimeSyncOutcome::skipped(-5));
    EXPECT_EQ(sync_outcome_from_device(3, false, 0).value().kind, K::DeferredToRecorderNtp);
    EXPECT_EQ(sync_outcome_from_device(2, true, 6).error(), "Nieprawidłowy wynik pominięcia korekty czasu");
    EXPECT_EQ(sync_outcome_from_device(2, false, 0).error(), "Nieprawidłowy wynik pominięcia korekty czasu");
    EXPECT_EQ(sync_outcome_from_device(0, false, 0).error(), "Nieznany wynik synchronizacji czasu: 0");
    EXPECT_EQ(sync_outcome_from_device(200, false, 0).error(), "Nieznany wynik synchronizacji czasu: 200");
}

TEST_F(TimeSyncTest, ClockWriteAnswers) {
    std::vector<uint8_t> skipped(64, 0);
    const uint8_t head[] = {0xF0, 0xA2, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(head), std::end(head), skipped.begin());
    // This header with the rest of the 64 bytes zero reads as a skip of -2 s.
    auto r = parse_time_write_response(skipped);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::get<TimeSyncOutcome>(r.value()), TimeSyncOutcome::skipped(-2));

    std::vector<uint8_t> bad_flag = skipped;
    // Changing byte 3 of the header, or cutting the reply to 11 bytes, makes it an incomplete
    // answer.
    bad_flag[3] = 0x02;
    EXPECT_EQ(parse_time_write_response(bad_flag).error(),
              "Niepełna lub nieprawidłowa odpowiedź synchronizacji czasu");
    EXPECT_EQ(parse_time_write_response(std::span(skipped).first(11)).error(),
              "Niepełna lub nieprawidłowa odpowiedź synchronizacji czasu");

    std::vector<uint8_t> plain(64, 0);
    plain[0] = 0xF0;
    // A first byte of 0xF0 without that header is a plain acknowledgement, even when the reply is
    // a single byte.
    EXPECT_TRUE(std::holds_alternative<PlainAck>(parse_time_write_response(plain).value()));
    EXPECT_TRUE(std::holds_alternative<PlainAck>(parse_time_write_response(std::span(plain).first(1)).value()));

    std::vector<uint8_t> rejected(64, 0);
    rejected[0] = 0xF1;
    // Another first byte, or no bytes at all, means the write was not confirmed.
    EXPECT_EQ(parse_time_write_response(rejected).error(), "Urządzenie nie potwierdziło zapisu czasu");
    EXPECT_EQ(parse_time_write_response({}).error(), "Urządzenie nie potwierdziło zapisu czasu");
}

TEST_F(TimeSyncTest, StatusCodes) {
    // Written, skipped, recorder NTP current and accepted unconfirmed all count as success;
    // deferral, a DST block and a plain error do not.
    EXPECT_EQ(sync_status_code(TimeSyncOutcome::of(K::ClockWritten)), "OK_TIME_SYNC");
    EXPECT_EQ(sync_status_code(TimeSyncOutcome::skipped(3)), "OK_TIME_SYNC");
    EXPECT_EQ(sync_status_code(TimeSyncOutcome::of(K::SkippedRecorderNtpCurrent)), "OK_TIME_SYNC");
    EXPECT_EQ(sync_status_code(TimeSyncOutcome::of(K::AcceptedUnconfirmed)), "OK_TIME_SYNC");
    EXPECT_EQ(sync_status_code(TimeSyncOutcome::of(K::DeferredToRecorderNtp)), "ERR_TIME_SYNC");
    EXPECT_EQ(sync_status_code(TimeSyncOutcome::of(K::BlockedDstWindow)), "ERR_TIME_SYNC");
    EXPECT_EQ(sync_status_code(Error{"boom"}), "ERR_TIME_SYNC");
    // An error whose text contains DST_SYNC_BLOCKED anywhere gets its own code.
    EXPECT_EQ(sync_status_code(Error{"wrapped: DST_SYNC_BLOCKED (x)"}), "ERR_TIME_SYNC_DST_BLOCKED");
}

TEST_F(TimeSyncTest, RecordFoldsErrorsLogsAndAnswersTheReply) {
    auto [tx, rx] = make_channel<TimeSyncRecord>();
    auto job = job_at(make_utc(2025, 7, 14, 10, 0, 0), true, TimeSource::ComputerClock);
    job.reply = TimeSyncReply{"AA:BB:CC:DD:EE:FF", 7, tx};
    test::LogCapture cap("time_sync");

    // The error text holds DST_SYNC_BLOCKED, so it becomes a BlockedDstWindow outcome. That
    // outcome is sent on the reply with sequence 7 and logged at info level with the computer
    // clock named as the source.
    record_sync_result(job, "AA:BB:CC:DD:EE:FF", "USB CDC", Error{"recorder said DST_SYNC_BLOCKED"});
    auto rec = rx.try_recv();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->outcome.kind, K::BlockedDstWindow);
    EXPECT_EQ(rec->dispatch_seq, 7u);
    EXPECT_TRUE(cap.contains("info|Synchronizacja czasu [AA:BB:CC:DD:EE:FF, USB CDC, automatyczna]: zablokowana — "
                             "okno jesiennej zmiany czasu; źródło wzorca: aplikacja (zegar komputera)"));

}

}  // namespace
}  // namespace vurnal::device

namespace vurnal::device {
namespace {

TEST_F(TimeSyncTest, FailedResultIsAWarningWithTheErrorText) {
    test::LogCapture cap("time_sync");
    auto job = job_at(make_utc(2025, 7, 14, 10, 0, 0), false, TimeSource::Ntp);
    // A plain failure on a manual job is logged as a warning with the error text, naming the NTP
    // host as the source.
    record_sync_result(job, "M562", "USB HID", Error{"Device Error"});
    EXPECT_TRUE(cap.contains(std::string("warning|Synchronizacja czasu [M562, USB HID, ręczna]: nieudana — Device "
                                         "Error; źródło wzorca: NTP ") +
                             kNtpServerHost + " (przez aplikację)"));
}

}  // namespace
}  // namespace vurnal::device
