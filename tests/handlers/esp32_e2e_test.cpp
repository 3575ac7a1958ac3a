// The current-recorder worker, started as the program starts it, against the
// recorder simulator on a pseudo-terminal: the recorder it finds is registered
// through the device global's callback and its row shows up with its firmware.
#include "device/timing.h"
#include "fakes.h"
#include "handlers/device_workers.h"
#include "pty_recorder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

// Stands for the database worker: InsertMac stores the recorder and, as the
// worker's reload of the device rows does, the rows arrive on the UI thread.
class RowsDb final : public DeviceDbPort {
public:
    explicit RowsDb(QObject* root) : root_(root) {}
    void attach(std::shared_ptr<DeviceModel> model) { model_ = std::move(model); }
    device::Status merge_usb_ota_identity(const std::string&, const std::string&, int32_t, int32_t,
                                          const std::string&) override { return device::ok_status(); }
    device::Status delete_device_if_unused(const std::string&) override { return device::ok_status(); }
    device::Status update_alias(const std::string& k, const std::string& a) override {
        record("alias:" + k + "," + a);
        return device::ok_status();
    }
    device::Status register_events(const std::string& k, const std::vector<device::UsbEvent>& e,
                                   int32_t model) override {
        record("events:" + k + "," + std::to_string(e.size()) + "," + std::to_string(model));
        return device::ok_status();
    }
    device::Status delete_device(const std::string&) override {
        return device::ok_status();
    }
    device::Status insert_mac(const std::string& mac, int32_t model, int32_t connection) override {
        record("insert:" + mac);
        post_to_ui(UiHandle(root_), [m = model_, mac, model, connection](QObject&) {
            auto rows = m->rows();
            device::DeviceInfo row;
            row.id = mac;
            row.model_code = model;
            row.usb_link_kind = connection;
            rows.push_back(row);
            m->device_state()->devices()->replace_all(rows);
            m->merge_pending_into_rows();
        });
        return device::ok_status();
    }
    std::vector<std::string> calls() {
        std::lock_guard l(mutex_);
        return calls_;
    }

private:
    void record(std::string s) {
        std::lock_guard l(mutex_);
        calls_.push_back(std::move(s));
    }
    std::shared_ptr<DeviceModel> model_;
    QObject* root_;
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace

TEST(Esp32EndToEnd, FoundRecorderIsRegisteredAndShownWithItsFirmware) {
    use_short_usb_timings(device::Ms{800});
    Window w;
    auto model = std::make_shared<sim::RecorderModel>();
    model->set_slot(0, "Hala 2");
    sim::PtyRecorder pty(model);
    ASSERT_TRUE(pty.ok());
    const std::string mac = "A4:CF:12:0B:3E:01";

    auto serial = std::make_shared<sim::ListedSerialBackend>([p = pty.path()] { return std::vector<std::string>{p}; });
    auto db = std::make_shared<RowsDb>(&w.root);
    DeviceWiring wired(&w.window, db);
    db->attach(wired.model());
    wired.start_esp32_worker(serial, nullptr);
    wired.connect_handlers(&w.window);

    ASSERT_TRUE(wait_until([&] { return w.devices().index_of(mac).has_value(); }));
    ASSERT_TRUE(wait_until([&] { return w.row(mac).current_version_str == "1.0.13"; }));
    EXPECT_EQ(w.row(mac).model_code, 563);
    EXPECT_EQ(w.row(mac).usb_link_kind, 2);
    EXPECT_EQ(w.state().serial_devices()->count(), 0);  // the scan's final list holds no placeholder
    ASSERT_TRUE(wait_until([&] {
        const auto c = db->calls();
        return std::find(c.begin(), c.end(), "alias:" + mac + ",Hala 2") != c.end();
    }));

    // A card held to the recorder is offered for registration, named after it.
    model->set_card({0x00, 0x00, 0x12, 0x34, 0x56});
    ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
    EXPECT_EQ(w.root.calls[0], "new_tag:0000123456,M563W (MAC:" + mac + ")");
    wired.stop();
}
