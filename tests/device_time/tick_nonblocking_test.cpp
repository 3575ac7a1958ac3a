// The two 1-second clock timers on a UI thread of their own, wired to worker
// channels that nobody serves: every pass has to hand the thread back.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "device/time/clock_timers.h"
#include "device/time/reference_time.h"
#include "device/time/usb_wiring.h"
#include "device/time/wifi_wiring.h"
#include "fake_ports.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono_literals;

// Device keys for a CDC-linked USB recorder, a HID-linked USB recorder and a network recorder,
// plus the address that the network recorder's lookup returns.
constexpr const char* kCdc = "A4:CF:12:0B:3E:01";
constexpr const char* kHid = "M562W";
constexpr const char* kNet = "24:6F:28:AA:10:02";
constexpr const char* kNetAddress = "192.168.1.50";

// Rows as the devices model holds them; passes are counted across threads.
struct CountingRows : DeviceRowsPort {
    std::vector<DeviceInfo> rows;
    // Atomic because the timers bump it on the UI thread while the test thread polls it.
    std::atomic<int> passes{0};
    std::vector<DeviceInfo> device_rows() override {
        // Each call is one timer pass, so a rising count shows that the timer returned from its
        // previous pass.
        ++passes;
        return rows;
    }
    // The timers mark rows through here, which is how clock_read_in_flight ends up set by the end
    // of the test.
    void write_device_row(std::size_t i, const DeviceInfo& r) override { rows[i] = r; }
    std::string device_clock_read_label() override { return "odczyt"; }
    void update_device_clock_flag() override {}
};

// Takes every value already queued on the receiver without waiting, since no worker ever takes
// them.
template <class T>
std::vector<T> drain(Receiver<T>& rx) {
    std::vector<T> out;
    while (auto v = rx.try_recv()) out.push_back(std::move(*v));
    return out;
}

TEST(TickNonBlocking, TimersKeepTickingWhileNoWorkerAnswers) {
    test::test_app();
    // No reference yet: the scheduler sends no jobs to the process-wide NTP worker.
    store_latest_reference(std::nullopt);

    auto [usb_tx, usb_rx] = make_channel<UsbCommand>();
    auto [lpc_tx, lpc_rx] = make_channel<LpcCommand>();
    auto [wifi_tx, wifi_rx] = make_channel<wifi::WifiCommand>();
    // These ports only enqueue commands on channels whose receivers nobody reads, so any wait for
    // an answer would never end.
    TimeWorkerPorts ports{std::make_shared<LpcChannelPort>(lpc_tx), std::make_shared<UsbChannelPort>(usb_tx),
                          std::make_shared<WifiChannelPort>(wifi_tx)};
    AddressLookup addresses = [](const std::string& mac) -> std::optional<std::string> {
        if (mac == kNet) return kNetAddress;
        return std::nullopt;
    };
    // The third argument sets the USB link kind: 2 for the CDC recorder and 1 for the HID one.
    const std::vector<DeviceInfo> rows{test::usb_row(kCdc, 13, 2), test::usb_row(kHid, 13, 1), test::net_row(kNet)};
    auto clock_rows = std::make_shared<CountingRows>();
    clock_rows->rows = rows;
    // Each timer gets its own row model, so the passes of each are counted separately.
    auto sync_rows = std::make_shared<CountingRows>();
    sync_rows->rows = rows;

    // Heap objects: should a pass block, the thread cannot be joined and both are left behind.
    auto* ui = new QThread;
    auto* window = new QObject;
    // The window lives on the new thread, so timers started for it run there rather than on the
    // test thread.
    window->moveToThread(ui);
    ui->start();
    // BlockingQueuedConnection returns only after both timers are started, before the test begins
    // timing.
    QMetaObject::invokeMethod(
        window,
        [&] {
            start_device_clock_timer(UiHandle(window), ports.usb, ports.wifi, [] { return false; }, addresses,
                                     clock_rows);
            start_reference_time_timer(UiHandle(window), ports, [] { return false; }, addresses, sync_rows);
        },
        Qt::BlockingQueuedConnection);

    // Each timer needs three passes within a minute; a pass that blocked on an unanswered request
    // would stop its count.
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while ((clock_rows->passes < 3 || sync_rows->passes < 3) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(20ms);
    ASSERT_GE(clock_rows->passes, 3) << "the clock display pass did not return";
    ASSERT_GE(sync_rows->passes, 3) << "the scheduling pass did not return";

    // The window is deleted on its own thread before that thread is told to quit.
    QMetaObject::invokeMethod(window, [window] { delete window; }, Qt::BlockingQueuedConnection);
    ui->quit();
    ui->wait();
    delete ui;

    // Requests were queued for the workers, and left unanswered.
    int usb_reads = 0, usb_policies = 0;
    for (const auto& c : drain(usb_rx)) {
        // Only commands addressed to the CDC key are counted.
        if (const auto* r = std::get_if<usb_command::ReadClock>(&c)) usb_reads += r->request.device_key == kCdc;
        if (const auto* p = std::get_if<usb_command::WriteTimePolicy>(&c)) usb_policies += p->device_key == kCdc;
    }
    EXPECT_GE(usb_reads, 1);
    EXPECT_GE(usb_policies, 1);
    int wifi_reads = 0, wifi_policies = 0;
    for (const auto& c : drain(wifi_rx)) {
        if (const auto* r = std::get_if<wifi::ReadClock>(&c)) wifi_reads += r->address == kNetAddress;
        if (const auto* p = std::get_if<wifi::WriteTimePolicy>(&c)) wifi_policies += p->address == kNetAddress;
    }
    EXPECT_GE(wifi_reads, 1);
    EXPECT_GE(wifi_policies, 1);
    // No command is queued for the LPC worker at all.
    EXPECT_TRUE(drain(lpc_rx).empty());
    // Rows 0 and 2, the CDC and network recorders, stay marked as having a read in flight because
    // no answer ever came.
    EXPECT_TRUE(clock_rows->rows[0].clock_read_in_flight);
    EXPECT_TRUE(clock_rows->rows[2].clock_read_in_flight);
}

}  // namespace
}  // namespace vurnal::device
