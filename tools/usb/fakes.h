#pragma once
// Stand-ins for the HID library, the serial-port lister and the volume list.
#include "device/transport.h"
#include "recorder_model.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace vurnal::sim {

// HID devices served in-process by recorder models.
class FakeHidBackend final : public device::HidBackend {
public:
    void attach(const std::string& path, std::shared_ptr<RecorderModel> model);
    void detach(const std::string& path);
    void fail_init(bool fail);
    int opens() const;

    device::Status init() override;
    std::vector<std::string> enumerate(uint16_t vid, uint16_t pid) override;
    device::Result<std::unique_ptr<device::HidDevice>> open_path(const std::string& path) override;

private:
    mutable std::mutex m_;
    std::vector<std::pair<std::string, std::shared_ptr<RecorderModel>>> devices_;
    bool fail_init_ = false;
    int opens_ = 0;
};

// Real serial ports (libserialport) listed by an injected function, since a
// pseudo-terminal carries no USB ids.
class ListedSerialBackend final : public device::SerialBackend {
public:
    explicit ListedSerialBackend(std::function<std::vector<std::string>()> lister);
    std::vector<std::string> recorder_ports() override { return lister_(); }
    device::Result<std::unique_ptr<device::SerialPort>> open(const std::string& name) override { return real_->open(name); }

private:
    std::function<std::vector<std::string>()> lister_;
    std::shared_ptr<device::SerialBackend> real_;
};

// Folders standing for mounted volumes.
class FolderVolumes final : public device::VolumeLister {
public:
    void add(const std::string& root, const std::string& label) { list_.push_back({root, label}); }
    std::vector<device::Volume> volumes() override { return list_; }

private:
    std::vector<device::Volume> list_;
};

}  // namespace vurnal::sim
