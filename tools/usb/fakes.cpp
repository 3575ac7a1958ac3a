/*
 * Serves HID devices in-process. attach registers a recorder model under a path, enumerate lists
 * those paths for the expected vendor and product ids, and open_path builds a FakeHidDevice. That
 * device passes each written report to the model and queues the model's answer for read_timeout.
 * Each open gets its own queue but shares the model. The serial backend keeps the libserialport
 * opener and takes its port list from an injected function.
 */
#include "fakes.h"

#include <chrono>

namespace vurnal::sim {

namespace {

class FakeHidDevice final : public device::HidDevice {
public:
    explicit FakeHidDevice(std::shared_ptr<RecorderModel> m) : model_(std::move(m)) {}
    device::Result<size_t> write(std::span<const uint8_t> report) override {
        // Byte 0 of the 65-byte report is dropped, and the other 64 bytes form the frame.
        if (report.size() != 65) return device::err("bad report length");
        Frame f{};
        std::copy(report.begin() + 1, report.end(), f.begin());
        auto answer = model_->handle(f);
        std::lock_guard l(m_);
        if (answer) {
            // The empty frame is queued ahead of the answer, so a reader sees it first.
            if (model_->zero_frame_first()) pending_.push_back(Frame{});
            pending_.push_back(*answer);
        }
        cv_.notify_all();
        return report.size();
    }
    device::Result<size_t> read_timeout(std::span<uint8_t> buffer, int timeout_ms) override {
        std::unique_lock l(m_);
        if (pending_.empty() && timeout_ms > 0)
            cv_.wait_for(l, std::chrono::milliseconds(timeout_ms), [&] { return !pending_.empty(); });
        if (pending_.empty()) return size_t{0};
        const Frame f = pending_.front();
        pending_.pop_front();
        const size_t n = std::min(buffer.size(), f.size());
        std::copy_n(f.begin(), n, buffer.begin());
        return n;
    }

private:
    std::shared_ptr<RecorderModel> model_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Frame> pending_;
};

}  // namespace

void FakeHidBackend::attach(const std::string& path, std::shared_ptr<RecorderModel> model) {
    std::lock_guard l(m_);
    devices_.emplace_back(path, std::move(model));
}
void FakeHidBackend::detach(const std::string& path) {
    std::lock_guard l(m_);
    // Removes every entry with that path. Devices already opened keep their model through the
    // shared pointer.
    std::erase_if(devices_, [&](const auto& d) { return d.first == path; });
}
void FakeHidBackend::fail_init(bool fail) { std::lock_guard l(m_); fail_init_ = fail; }
int FakeHidBackend::opens() const { std::lock_guard l(m_); return opens_; }

device::Status FakeHidBackend::init() {
    std::lock_guard l(m_);
    if (fail_init_) return device::err("hid_init failed");
    return device::ok_status();
}

std::vector<std::string> FakeHidBackend::enumerate(uint16_t vid, uint16_t pid) {
    std::lock_guard l(m_);
    std::vector<std::string> out;
    if (vid != device::kHidVendorId || pid != device::kHidProductId) return out;
    for (const auto& d : devices_) out.push_back(d.first);
    return out;
}

device::Result<std::unique_ptr<device::HidDevice>> FakeHidBackend::open_path(const std::string& path) {
    std::lock_guard l(m_);
    for (const auto& d : devices_) {
        if (d.first != path) continue;
        // Counts successful opens only.
        ++opens_;
        return std::unique_ptr<device::HidDevice>(std::make_unique<FakeHidDevice>(d.second));
    }
    return device::err("no such device");
}

ListedSerialBackend::ListedSerialBackend(std::function<std::vector<std::string>()> lister)
    : lister_(std::move(lister)), real_(device::make_libserialport_backend()) {}

}  // namespace vurnal::sim
