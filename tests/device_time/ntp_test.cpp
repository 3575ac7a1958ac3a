/*
 * Tests NTP handling: conversion of 64-bit NTP timestamps to UTC within the recorder's calendar
 * range, and validation of a reply against the request nonce and the local send and receive
 * instants. It also checks computation of the reference time from the reply. NtpClient queries run
 * against a loopback simulator or a fake resolver, covering fallback to the computer clock, the
 * two-address limit and a lookup that outlasts its timeout.
 */
#include <gtest/gtest.h>

#include <thread>

#include "device/time/ntp_client.h"
#include "ntp_sim.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;
using tools::NtpSimServer;

// Encodes a timestamp big-endian, four bytes of seconds then four of fraction; secs 0x01020304
// gives bytes 01 02 03 04.
std::array<uint8_t, 8> ts(uint32_t secs, uint32_t frac = 0) {
    std::array<uint8_t, 8> b{};
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(secs >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(frac >> (24 - 8 * i));
    return b;
}

// 3 155 673 600 s after 1900 is 2000-01-01. Seconds 0 with a half fraction is read in era 1, 2^32
// s after 1900, which is 2036-02-07 06:28:16 plus 500 ms.
TEST(NtpTimestamp, EraAndCalendarRange) {
    EXPECT_EQ(ntp_timestamp_to_datetime(ts(3'155'673'600u)).value(), UtcTime(make_utc(2000, 1, 1, 0, 0, 0)));
    EXPECT_EQ(ntp_timestamp_to_datetime(ts(0, 0x80000000u)).value(),
              UtcTime(make_utc(2036, 2, 7, 6, 28, 16)) + milliseconds(500));
    // era 1: 2099-12-31 23:59:59 is the last second accepted
    const int64_t last_unix = make_utc(2099, 12, 31, 23, 59, 59).time_since_epoch().count();
    // Adds the 2 208 988 800 s between 1900 and 1970 and subtracts one era (2^32 s), giving the
    // 32-bit seconds field that denotes the last accepted second.
    const auto last_ntp = uint32_t(last_unix + 2'208'988'800LL - 4'294'967'296LL);
    EXPECT_TRUE(ntp_timestamp_to_datetime(ts(last_ntp)).ok());
    EXPECT_EQ(ntp_timestamp_to_datetime(ts(last_ntp + 1)).error(),
              "NTP timestamp outside recorder calendar range");
    // 1999-12-31 in era 0 reads as 2136 in era 1
    EXPECT_EQ(ntp_timestamp_to_datetime(ts(3'155'673'600u - 3600)).error(),
              "NTP timestamp outside recorder calendar range");
    // An all-zero timestamp is reported as missing rather than converted.
    EXPECT_EQ(ntp_timestamp_to_datetime(ts(0, 0)).error(), "missing NTP timestamp");
}

// A reply to `nonce` with T2 = T3 = 2025-07-14 10:00:00 UTC unless changed.
struct Reply {
    std::vector<uint8_t> bytes;
    // Builds the real request for the nonce and lets the simulator answer it, so each test changes
    // only the bytes it cares about.
    explicit Reply(const NtpNonce& nonce) {
        std::array<uint8_t, 48> req = build_ntp_request(nonce);
        bytes = tools::good_ntp_reply(req, UtcTime(make_utc(2025, 7, 14, 10, 0, 0)));
    }
    // Overwrites bytes from offset at onward and returns itself so edits chain.
    Reply& set(std::size_t at, std::initializer_list<uint8_t> v) {
        std::copy(v.begin(), v.end(), bytes.begin() + at);
        return *this;
    }
};

// Each case spoils one part of an otherwise valid reply and expects its own message. The spoiled
// parts are byte 0, the stratum (0 or 16) and byte 31, which belongs to the echoed originate
// timestamp. The other cases are a round trip 1 ns over 2 s, root dispersion just over 5 s, a zero
// transmit or receive timestamp, and transmit before receive.
TEST(NtpReply, ChecksInOrder) {
    const NtpNonce nonce{1, 2, 3, 4, 5, 6, 7, 8};
    const MonoInstant t1{seconds(100)};
    const MonoInstant t4 = t1 + milliseconds(40);
    struct Case { Reply reply; MonoInstant t4; const char* error; };
    std::vector<Case> cases = {
        {Reply(nonce).set(0, {0xE4}), t4, "unsynchronized or invalid NTP server reply"},
        {Reply(nonce).set(0, {0x14}), t4, "unsynchronized or invalid NTP server reply"},
        {Reply(nonce).set(0, {0x25}), t4, "unsynchronized or invalid NTP server reply"},
        {Reply(nonce).set(1, {0}), t4, "invalid NTP stratum / rate-limit reply"},
        {Reply(nonce).set(1, {16}), t4, "invalid NTP stratum / rate-limit reply"},
        {Reply(nonce).set(31, {9}), t4, "NTP response belongs to another request"},
        {Reply(nonce), t1 + seconds(2) + nanoseconds(1), "NTP round trip too long"},
        {Reply(nonce).set(8, {0x00, 0x05, 0x00, 0x01}), t4, "NTP reference uncertainty too large"},
        {Reply(nonce).set(40, {0, 0, 0, 0, 0, 0, 0, 0}), t4, "missing NTP timestamp"},
        {Reply(nonce).set(32, {0, 0, 0, 0, 0, 0, 0, 0}), t4, "missing NTP timestamp"},
        {Reply(nonce).set(36, {0x10, 0, 0, 0}), t4, "invalid NTP server timing"},  // T3 before T2
    };
    for (const auto& c : cases) {
        auto r = evaluate_ntp_reply(c.reply.bytes, nonce, t1, c.t4);
        ASSERT_FALSE(r.ok()) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
    const auto full = Reply(nonce).bytes;
    // 47 bytes are rejected as short, while a 68-byte reply with trailing bytes is accepted, as is
    // a round trip of exactly 2 s.
    EXPECT_EQ(evaluate_ntp_reply(std::span(full).first(47), nonce, t1, t4).error(),
              "short NTP response");
    // Byte 0 of 0x1C, stratum 15 and a root dispersion of exactly 5 s are boundary values that
    // still pass.
    for (auto ok : {Reply(nonce).set(0, {0x1C}), Reply(nonce).set(1, {15}), Reply(nonce).set(8, {0, 5, 0, 0})})
        EXPECT_TRUE(evaluate_ntp_reply(ok.bytes, nonce, t1, t4).ok());
    auto longer = Reply(nonce).bytes;
    longer.resize(68, 0xAB);
    EXPECT_TRUE(evaluate_ntp_reply(longer, nonce, t1, t1 + seconds(2)).ok());
}

TEST(NtpReply, ReferenceIsTransmitPlusHalfThePathDelay) {
    const NtpNonce nonce{};
    const MonoInstant t1{seconds(100)};
    Reply r(nonce);
    // T3 = T2 + 10 ms (processing), round trip 50 ms: delay 40 ms, half 20 ms.
    auto t3 = tools::to_ntp_timestamp(UtcTime(make_utc(2025, 7, 14, 10, 0, 0)) + milliseconds(10));
    std::copy(t3.begin(), t3.end(), r.bytes.begin() + 40);
    auto ref = evaluate_ntp_reply(r.bytes, nonce, t1, t1 + milliseconds(50));
    ASSERT_TRUE(ref.ok());
    // Round trip 50 ms minus 10 ms processing leaves 40 ms of path delay, so the reference is T3 +
    // 20 ms = T2 + 30 ms, stamped at the local receive instant.
    EXPECT_EQ(ref->utc, UtcTime(make_utc(2025, 7, 14, 10, 0, 0)) + milliseconds(30));
    EXPECT_EQ(ref->taken_at, t1 + milliseconds(50));
    EXPECT_EQ(ref->source, TimeSource::Ntp);

    // processing longer than the round trip, within the 10 ms margin: delay 0, reference = T3
    auto zero = evaluate_ntp_reply(r.bytes, nonce, t1, t1 + milliseconds(5));
    ASSERT_TRUE(zero.ok());
    EXPECT_EQ(zero->utc, UtcTime(make_utc(2025, 7, 14, 10, 0, 0)) + milliseconds(10));
    // exactly round trip + 10 ms passes, one nanosecond more fails
    EXPECT_TRUE(evaluate_ntp_reply(r.bytes, nonce, t1, t1).ok());
    auto t3b = tools::to_ntp_timestamp(UtcTime(make_utc(2025, 7, 14, 10, 0, 0)) + milliseconds(10) + nanoseconds(1));
    std::copy(t3b.begin(), t3b.end(), r.bytes.begin() + 40);
    EXPECT_EQ(evaluate_ntp_reply(r.bytes, nonce, t1, t1).error(), "invalid NTP server timing");
}

// Resolver stand-in: fixed answers, optionally slow.
class FakeResolverNetwork : public NtpNetwork {
public:
    // Counts each call and can sleep before returning the configured endpoints, letting tests
    // simulate a slow lookup; calls is atomic so it can be read while a lookup still sleeps.
    Result<std::vector<Ipv4Endpoint>> resolve(const std::string&, uint16_t) override {
        ++calls;
        if (hang) std::this_thread::sleep_for(hang_for);
        return endpoints;
    }
    std::vector<Ipv4Endpoint> endpoints;
    std::atomic<int> calls{0};
    bool hang = false;
    milliseconds hang_for{0};
};

constexpr uint32_t kLoopback = 0x7F000001;

class NtpClientTest : public ::testing::Test {
protected:
    // Points the client at the given port with 300 ms I/O and lookup timeouts and the fixed wall
    // clock, so every fallback reference reads 2030-01-01.
    NtpClientOptions options(std::shared_ptr<NtpNetwork> net, uint16_t port) {
        NtpClientOptions o;
        o.host = "127.0.0.1";
        o.port = port;
        o.io_timeout = milliseconds(300);
        o.lookup_timeout = milliseconds(300);
        o.network = std::move(net);
        o.wall = wall;
        return o;
    }
    std::shared_ptr<TestClock> wall = std::make_shared<TestClock>(TimePoint(make_utc(2030, 1, 1, 0, 0, 0)));
};

// A real exchange with the simulator yields an NTP reference within 5 s of the system clock,
// stored as the latest reference and logged.
TEST_F(NtpClientTest, LoopbackServerGivesAnNtpReference) {
    NtpSimServer server;
    test::LogCapture cap("reference_time");
    NtpClient client(options(std::make_shared<NtpNetwork>(), server.port()));
    const ReferenceTime ref = client.query();
    EXPECT_EQ(ref.source, TimeSource::Ntp);
    EXPECT_LT(abs(duration_cast<seconds>(ref.utc - system_clock::now()).count()), 5);
    EXPECT_EQ(latest_reference()->taken_at, ref.taken_at);
    EXPECT_TRUE(cap.contains("info|Wzorzec czasu UTC: NTP 127.0.0.1 — "));
}

// Four server faults each make query fall back to the fixed wall clock and log a warning naming
// the reason. They are a short reply, stratum 0 with a RATE code, a zeroed transmit timestamp, and
// no reply at all.
TEST_F(NtpClientTest, RejectedRepliesAndSilenceFallBackToTheComputerClock) {
    NtpSimServer server;
    struct Case { NtpSimServer::Responder responder; const char* message; };
    const auto now = [] { return time_point_cast<nanoseconds>(system_clock::now()); };
    std::vector<Case> cases = {
        {[&](std::span<const uint8_t> req) {
             auto r = tools::good_ntp_reply(req, now());
             r.resize(30);
             return std::optional(r);
         },
         "short NTP response"},
        {[&](std::span<const uint8_t> req) {
             auto r = tools::good_ntp_reply(req, now());
             r[1] = 0;  // kiss-o'-death
             std::copy_n("RATE", 4, r.begin() + 12);
             return std::optional(r);
         },
         "invalid NTP stratum / rate-limit reply"},
        {[&](std::span<const uint8_t> req) {
             auto r = tools::good_ntp_reply(req, now());
             std::fill(r.begin() + 40, r.begin() + 48, 0);
             return std::optional(r);
         },
         "missing NTP timestamp"},
        {[](std::span<const uint8_t>) { return std::optional<std::vector<uint8_t>>(); },
         "timed out waiting for NTP reply"},
    };
    for (auto& c : cases) {
        server.set_responder(c.responder);
        test::LogCapture cap("reference_time");
        NtpClient client(options(std::make_shared<NtpNetwork>(), server.port()));
        const ReferenceTime ref = client.query();
        EXPECT_EQ(ref.source, TimeSource::ComputerClock) << c.message;
        EXPECT_EQ(ref.utc, UtcTime(make_utc(2030, 1, 1, 0, 0, 0)));
        EXPECT_TRUE(cap.contains(std::string("warning|Nie udało się pobrać czasu z NTP 127.0.0.1: ") + c.message +
                                 "; używam czasu UTC komputera"))
            << c.message;
    }
}

// The resolver returns three endpoints: the silent one times out and the second answers, so the
// third is never asked and each server sees one request. No warning is logged because a reference
// was obtained.
TEST_F(NtpClientTest, SecondAddressAnswersWhenTheFirstIsSilent) {
    NtpSimServer silent, good;
    silent.set_responder([](std::span<const uint8_t>) { return std::optional<std::vector<uint8_t>>(); });
    auto net = std::make_shared<FakeResolverNetwork>();
    net->endpoints = {{kLoopback, silent.port()}, {kLoopback, good.port()}, {kLoopback, good.port()}};
    test::LogCapture cap("reference_time");
    NtpClient client(options(net, 123));
    EXPECT_EQ(client.query().source, TimeSource::Ntp);
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_EQ(good.requests(), 1);
    EXPECT_FALSE(cap.contains("warning|"));
}

// Five silent endpoints still produce only two requests; query_ntp reports the failure instead of
// falling back.
TEST_F(NtpClientTest, OnlyTheFirstTwoIpv4AddressesAreTried) {
    NtpSimServer silent;
    silent.set_responder([](std::span<const uint8_t>) { return std::optional<std::vector<uint8_t>>(); });
    auto net = std::make_shared<FakeResolverNetwork>();
    net->endpoints.assign(5, {kLoopback, silent.port()});
    NtpClient client(options(net, 123));
    EXPECT_FALSE(client.query_ntp().ok());
    EXPECT_EQ(silent.requests(), 2);

    net->endpoints.clear();  // a name with IPv6 addresses only
    EXPECT_EQ(client.query_ntp().error(), "no IPv4 address for NTP server");
}

// The 600 ms lookup exceeds the 300 ms timeout. While it still runs, later queries fail at once
// without a second lookup (calls stays 1), and query falls back to the computer clock. Once it has
// ended, a new lookup runs and, with no endpoints, reports no IPv4 address.
TEST_F(NtpClientTest, HangingLookupBlocksLaterQueriesUntilItEnds) {
    auto net = std::make_shared<FakeResolverNetwork>();
    net->hang = true;
    net->hang_for = milliseconds(600);
    NtpClient client(options(net, 123));
    EXPECT_EQ(client.query_ntp().error().rfind("NTP DNS timeout", 0), 0u);
    EXPECT_EQ(client.query_ntp().error(), "previous DNS lookup still pending");
    EXPECT_EQ(client.query().source, TimeSource::ComputerClock);
    EXPECT_EQ(net->calls.load(), 1);
    std::this_thread::sleep_for(milliseconds(1500));  // the lookup ends meanwhile
    net->hang = false;
    EXPECT_EQ(client.query_ntp().error(), "no IPv4 address for NTP server");
    EXPECT_EQ(net->calls.load(), 2);
}

}  // namespace
}  // namespace vurnal::device
