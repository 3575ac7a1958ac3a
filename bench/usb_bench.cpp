// Event readout over the serial link: a simulated recorder with a full event
// memory on a pseudo-terminal, read by the current-recorder worker through the
// real port code, set against the frame count the protocol needs at best
// (one 64-byte exchange per 48 bytes of memory).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "device/esp32_worker.h"
#include "device/exchange.h"
#include "fakes.h"
#include "pty_recorder.h"

using namespace vurnal::device;
using vurnal::sim::ListedSerialBackend;
using vurnal::sim::PtyRecorder;
using vurnal::sim::RecorderModel;

namespace {

// Times a full event-memory readout by the current-recorder worker against a simulated recorder on
// a pseudo-terminal, and a single 48-byte read on the same port. full_recorder fills every 16-byte
// slot. The worker finds the recorder through ListedSerialBackend and reports to ReadoutSink, and
// pump_until drives the Qt event queue until the sink's flags change. event_memory_reads then
// counts, from the model's frame log, the reads that one readout cost, and that count is set
// against kBoundExchanges. main must create the QCoreApplication before any benchmark runs, and
// the model's frame log is cleared before each timed readout.
constexpr uint32_t kMemoryBytes = kEventMemoryEnd;
// Each record takes 16 bytes, so this is the number of slots full_recorder fills.
constexpr uint32_t kRecords = kMemoryBytes / 16;
constexpr uint32_t kBytesPerExchange = 48;
// Ceiling division in integers, before conversion to double: a 1000-byte memory would give (1000 +
// 47) / 48 = 21 exchanges.
constexpr double kBoundExchanges = (kMemoryBytes + kBytesPerExchange - 1) / kBytesPerExchange;
// Chunks never cross a 256-byte page: six exchanges per page (five of 48 bytes, one of 16).
constexpr double kPageExchanges = double(kMemoryBytes / 256) * ((256 + kBytesPerExchange - 1) / kBytesPerExchange);
// One exchange puts 128 bytes on the wire; 8N1 at 1,000,000 baud carries 100,000 bytes/s.
constexpr double kWireSecondsPerExchange = 128.0 * 10 / 1'000'000;
// The sink treats the recorder as connected once this text appears in a connection post, and
// ReadEvents names the recorder by it.
constexpr const char* kMac = "A4:CF:12:0B:3E:01";

// Distinct, valid records in every slot: nothing empty, nothing skipped.
std::shared_ptr<RecorderModel> full_recorder() {
    // Slot i gets its second, minute and hour from i % 86400, and its day from 1 + i / 86400 % 28.
    // Its three low index bytes are written big-endian, so no two of the kRecords records are
    // equal. For example, i = 3661 gives 1 s, 1 min, 1 h on day 1.
    auto model = std::make_shared<RecorderModel>();
    for (uint32_t i = 0; i < kRecords; ++i) {
        const uint8_t day = uint8_t(1 + i / 86400 % 28);
        const uint32_t s = i % 86400;
        model->put_event(i * 16, {0xFE, uint8_t(s % 60), uint8_t(s / 60 % 60), uint8_t(s / 3600), day, 3, 25, 0x12,
                                  uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i), 0x56, 0, 0, 1, 0});
    }
    return model;
}

// Counts only logged frames whose first byte is 0xFC and whose address lies inside event memory,
// so other frames of the session are left out.
int64_t event_memory_reads(const RecorderModel& model) {
    int64_t n = 0;
    for (const auto& f : model.frames_seen()) {
        // Bytes 2 to 5 form a big-endian address: 00 00 01 00 gives 256.
        const uint32_t address = uint32_t(f[2]) << 24 | uint32_t(f[3]) << 16 | uint32_t(f[4]) << 8 | f[5];
        if (f[0] == 0xFC && address < kMemoryBytes) ++n;
    }
    return n;
}

// Keeps what the benchmark needs of the worker's results; everything else is dropped.
class ReadoutSink final : public UsbUiSink {
public:
    // connected and the counters are atomics because the worker's posts set them while the
    // benchmark thread reads them. connected latches true and is never reset.
    std::atomic<bool> connected{false};
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
    // Written before finished is incremented, so it is read only after a change in finished has
    // been seen.
    size_t last_count = 0;

    // Each completed readout raises finished by one. The benchmark snapshots the count and waits
    // for it to rise.
    void post_events(const std::vector<UsbEvent>& ev) override {
        last_count = ev.size();
        ++finished;
    }
    // failed is never reset, so one failure ends every later wait at once.
    void post_events_failed() override { ++failed; }
    // Only the first list is searched for kMac. The second is ignored.
    void post_connection_flags(const std::vector<std::string>& c, const std::vector<std::string>&) override {
        for (const auto& k : c)
            if (k == kMac) connected = true;
    }
    // The remaining posts carry nothing the benchmark measures and are dropped.
    void post_event_progress(int32_t, int32_t) override {}
    void post_erase_result(bool) override {}
    void post_time_sync_status(const std::string&, const std::string&) override {}
    void post_card_block(const std::string&, const IdentityBlock&) override {}
    void post_model_byte(const std::string&, uint8_t) override {}
    void post_pending_rows(const std::vector<DeviceInfo>&) override {}
    void post_cdc_pending_rows(const std::vector<DeviceInfo>&) override {}
    void post_hid_device_row(const std::string&, int32_t, int32_t, int32_t, const std::string&) override {}
    void update_firmware_info(const std::string&, int32_t, const std::string&) override {}
    void announce_device(const std::string&, int32_t, int32_t) override {}
    void post_alias_result(const std::string&, const std::string&, bool) override {}
    void post_battery_voltage(const std::string&, uint32_t, bool, uint8_t) override {}
    void post_csv_result(const std::string&, uint32_t, const std::string&, bool) override {}
    void post_display_result(const std::string&, uint32_t, const std::optional<Configuration>&,
                             const std::string&) override {}
    void post_ota_started(const std::string&) override {}
    void post_ota_progress(const std::string&, int32_t) override {}
    void post_ota_done(const std::string&) override {}
    void post_ota_restart_wait(const std::string&, int32_t) override {}
    void post_ota_failed(const std::string&, const std::string&) override {}
    void post_ota_not_confirmed(const std::string&) override {}
    void post_wifi_status(const std::optional<UsbWifiStatus>&) override {}
    void post_wifi_save_status(const std::string&, const std::optional<UsbWifiStatus>&) override {}
    void post_wifi_scan(const std::string&, const std::optional<std::vector<WifiNetwork>>&, const std::string&,
                        const std::optional<UsbWifiStatus>&) override {}
    void post_wifi_reset_result(bool) override {}
    void set_wifi_panel_texts(const std::string&, const std::string&) override {}
};

// Every database call the worker makes succeeds without storing anything.
class NullDb final : public UsbDbPort {
public:
    Status merge_usb_ota_identity(const std::string&, const std::string&, int32_t, int32_t, const std::string&) override {
        return ok_status();
    }
    Status delete_device_if_unused(const std::string&) override { return ok_status(); }
    Status update_alias(const std::string&, const std::string&) override { return ok_status(); }
};

// Runs the UI queue until the predicate holds or the time is up.
bool pump_until(const std::function<bool()>& pred, std::chrono::seconds limit) {
    // The predicate is tested before the deadline, so a predicate that already holds returns true
    // at once, even with a zero limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Handles up to 5 ms of queued events per pass, then sleeps 200 µs so the loop does not
        // spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // One more pass delivers posts queued after the predicate became true.
    QCoreApplication::processEvents();
    return true;
}

// The whole memory through the worker's ReadEvents command, progress posts included.
void BM_CdcFullMemoryReadout(benchmark::State& state) {
    auto model = full_recorder();
    PtyRecorder pty(model);
    // Nothing is started yet, so skipping needs no cleanup here.
    if (!pty.ok()) return state.SkipWithError("no pseudo-terminal");
    // The window is only the UI handle the poster targets. pump_until is what delivers its queued
    // posts.
    QObject window;
    auto sink = std::make_shared<ReadoutSink>();
    // The backend lists only the pseudo-terminal, so it is the only port the worker can find.
    auto serial = std::make_shared<ListedSerialBackend>([path = pty.path()] { return std::vector<std::string>{path}; });
    // rx moves into the worker. tx stays here for ReadEvents and for the final Stop.
    auto [tx, rx] = vurnal::make_channel<UsbCommand>();
    std::jthread worker = start_usb_esp32_worker(Esp32WorkerArgs{
        std::move(rx), tx, CdcEnvironment{serial, std::make_shared<NullDb>(), nullptr},
        UsbPoster(vurnal::UiHandle(&window), sink)});
    // Every return after the worker starts goes through here, so the worker always receives Stop
    // before the join.
    auto stop = [&] {
        tx.send(usb_command::Stop{});
        worker.join();
    };
    // Allows 30 s for the worker to open the port and report the recorder's MAC.
    if (!pump_until([&] { return sink->connected.load(); }, std::chrono::seconds(30))) {
        stop();
        return state.SkipWithError("recorder not found on the pseudo-terminal");
    }

    int64_t exchanges = 0, readouts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing the log while timing is paused means the later count covers only this readout,
        // and the clearing is not timed.
        model->clear_frames_seen();
        const int before = sink->finished.load();
        state.ResumeTiming();
        tx.send(usb_command::ReadEvents{kMac});
        // The wait ends on completion or on any failure, with a 600 s limit per readout.
        const bool done = pump_until([&] { return sink->finished.load() > before || sink->failed.load() > 0; },
                                     std::chrono::seconds(600));
        state.PauseTiming();
        // A full memory holds kRecords distinct records, so any other count means records were
        // lost or skipped.
        if (!done || sink->failed.load() > 0 || sink->last_count != kRecords) {
            state.ResumeTiming();
            stop();
            return state.SkipWithError("readout failed or incomplete");
        }
        // Adds this readout's event-memory reads from the log cleared before it.
        exchanges += event_memory_reads(*model);
        ++readouts;
        state.ResumeTiming();
    }
    stop();

    using C = benchmark::Counter;
    // The average number of exchanges per readout.
    const double per_readout = double(exchanges) / double(readouts);
    // kIsRate divides by the measured real time, which leaves out the paused setup and checks.
    state.counters["events/s"] = C(double(readouts) * kRecords, C::kIsRate);
    state.counters["bytes/s"] = C(double(readouts) * kMemoryBytes, C::kIsRate);
    state.counters["exchanges/s"] = C(double(exchanges), C::kIsRate);
    // kInvert turns exchanges per second into its inverse.
    state.counters["rtt"] = C(double(exchanges), C::kIsRate | C::kInvert);  // seconds per exchange
    state.counters["exchanges"] = per_readout;
    state.counters["bound_exchanges"] = kBoundExchanges;
    // A value of 1.0 means the bound was reached. Page-sized chunks cost 6 exchanges against 256 /
    // 48 ≈ 5.33 per page, a ratio of 1.125.
    state.counters["exchanges_vs_bound"] = per_readout / kBoundExchanges;
    state.counters["page_exchanges"] = kPageExchanges;
    // At the measured round trip, the events/s the bound frame count would give.
    state.counters["bound_events/s"] = C(double(readouts) * kRecords * per_readout / kBoundExchanges, C::kIsRate);
    // Time of one readout if every exchange took its wire time at 1,000,000 baud.
    state.counters["wire_s_at_1Mbaud"] = per_readout * kWireSecondsPerExchange;
    // Each exchange takes 128 × 10 / 1,000,000 = 0.00128 s of wire time.
    state.counters["bound_wire_s_at_1Mbaud"] = kBoundExchanges * kWireSecondsPerExchange;
}
// Three real-time iterations, because one readout of the whole memory takes seconds.
BENCHMARK(BM_CdcFullMemoryReadout)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// One 48-byte event-memory read alone: the round trip the readout repeats.
void BM_CdcExchangeRoundTrip(benchmark::State& state) {
    // Static, so the model is built once and kept through every run of this benchmark. That is why
    // its frame log has to be trimmed inside the loop.
    static auto model = full_recorder();
    PtyRecorder pty(model);
    if (!pty.ok()) return state.SkipWithError("no pseudo-terminal");
    // Talks to the pseudo-terminal directly through the port code, with no worker and no event
    // queue.
    auto opened = make_libserialport_backend()->open(pty.path());
    if (!opened.ok()) return state.SkipWithError(opened.error().c_str());
    // port refers into opened, which must outlive the loop.
    auto& port = **opened;
    uint32_t address = 0;
    for (auto _ : state) {
        auto answer = cdc_request(port, read_frame(address, kBytesPerExchange));
        // The first answer byte must be kStatusOk. Anything else ends the benchmark as failed.
        if (!answer.ok() || (*answer)[0] != kStatusOk) return state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(answer);
        // Each read starts 256 bytes after the last and wraps modulo kMemoryBytes. The log is
        // cleared only when the address lands back on 0.
        address = (address + 256) % kMemoryBytes;
        if (address == 0) model->clear_frames_seen();  // the model keeps every frame it saw
    }
    using C = benchmark::Counter;
    state.counters["exchanges/s"] = C(double(state.iterations()), C::kIsRate);
    // Each 48-byte read covers 48 / 16 = 3 records.
    state.counters["events/s"] = C(double(state.iterations()) * kBytesPerExchange / 16, C::kIsRate);
}
BENCHMARK(BM_CdcExchangeRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// The QCoreApplication must exist before the benchmarks run, because the readout benchmark
// processes its event queue.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 on any flag the library does not know.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
