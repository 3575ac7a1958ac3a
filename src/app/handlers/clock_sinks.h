/*
 * Adapters that let the device-side time and reader services report to the UI. Each class
 * implements one device port interface and forwards every call to a shared DeviceModel, which it
 * keeps alive through its shared pointer.
 */
#pragma once
// The clock services' and the desk reader's results on the UI globals, and the
// devices model as the clock timers see it.
#include "device/time/reader_state.h"
#include "device/time/time_ports.h"
#include "device_model.h"

#include <memory>

namespace vurnal::handlers {

class GlobalsTimeSyncSink final : public device::TimeSyncUiSink {
public:
    explicit GlobalsTimeSyncSink(std::shared_ptr<DeviceModel> model) : model_(std::move(model)) {}
    void on_time_sync_status(const std::string& device_key, const std::string& status_code) override;

private:
    std::shared_ptr<DeviceModel> model_;
};

class GlobalsReaderSink final : public device::ReaderUiSink {
public:
    explicit GlobalsReaderSink(std::shared_ptr<DeviceModel> model) : model_(std::move(model)) {}
    void apply_reader_tile(const std::optional<device::ReaderTile>& tile) override;
    void handle_card_read(const std::string& card_id) override;
    void request_reader_consent(std::shared_ptr<device::ReaderConsentAnswer> answer) override;

private:
    std::shared_ptr<DeviceModel> model_;
};

class GlobalsDeviceRowsPort final : public device::DeviceRowsPort {
public:
    explicit GlobalsDeviceRowsPort(std::shared_ptr<DeviceModel> model) : model_(std::move(model)) {}
    // Returns the model's rows by value, so the caller works on a snapshot it can index for
    // write_device_row.
    std::vector<device::DeviceInfo> device_rows() override { return model_->rows(); }
    void write_device_row(std::size_t index, const device::DeviceInfo& row) override;
    std::string device_clock_read_label() override;
    // Lets the clock timers recompute the model's clock flag after they write rows.
    void update_device_clock_flag() override { model_->update_device_clock_flag(); }

private:
    std::shared_ptr<DeviceModel> model_;
};

}  // namespace vurnal::handlers
