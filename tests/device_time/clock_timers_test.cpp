/*
 * Starts the device clock timer under a plain QObject window with fake USB and row ports. It then
 * pumps the Qt event loop until the timer's first pass updates the clock flag. The test checks
 * that the timer is parented to the window, that only the changed row is written back, and that
 * exactly one USB clock read is sent.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "device/time/clock_timers.h"
#include "fake_ports.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

// Records which row indices are written and counts flag updates; write_device_row replaces the
// stored row so later device_rows calls see the change.
struct FakeRows : DeviceRowsPort {
    std::vector<DeviceInfo> rows;
    std::vector<std::size_t> written;
    int flag_updates = 0;
    std::vector<DeviceInfo> device_rows() override { return rows; }
    void write_device_row(std::size_t i, const DeviceInfo& r) override {
        written.push_back(i);
        rows[i] = r;
    }
    std::string device_clock_read_label() override { return "odczyt"; }
    void update_device_clock_flag() override { ++flag_updates; }
};

TEST(ClockTimers, DisplayTimerRunsOnTheUiThreadAndWritesChangedRowsBack) {
    test::test_app();
    QObject window;
    auto rows = std::make_shared<FakeRows>();
    DeviceInfo unchanged = test::usb_row("OLD", 5);
    // The first row (firmware 5) is expected to be left alone, so only index 1 appears among the
    // written rows.
    rows->rows = {unchanged, test::usb_row("M562W", 12)};
    auto usb = std::make_shared<test::FakeUsb>();
    // The fetch-busy callback always answers false, so the timer is free to send reads.
    QTimer* timer = start_device_clock_timer(UiHandle(&window), usb, nullptr, [] { return false; }, {}, rows);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->parent(), &window);

    QElapsedTimer waited;
    waited.start();
    while (rows->flag_updates == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_GE(rows->flag_updates, 1);
    EXPECT_EQ(rows->written, std::vector<std::size_t>{1});
    EXPECT_TRUE(rows->rows[1].clock_read_in_flight);
    EXPECT_EQ(usb->reads.size(), 1u);
}

}  // namespace
}  // namespace vurnal::device
