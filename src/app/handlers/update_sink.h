#pragma once
// The update thread's results applied on the UI thread: the program-update
// state of the updates global and the firmware fields of the recorder rows.
#include "device_model.h"
#include "update/update_ui_sink.h"

#include <memory>

namespace vurnal::globals {
class AppUpdateState;
}

namespace vurnal::handlers {

inline constexpr const char* kManifestUnavailableText = "Nie udało się pobrać manifestu";

class GlobalsUpdateSink final : public update::UpdateUiSink {
public:
    explicit GlobalsUpdateSink(std::shared_ptr<DeviceModel> model);

    void apply_app_update_check_started() override;
    void apply_app_update_check_failed(const std::string& message) override;
    // Refreshes the firmware offer of every recorder row from the manifest.
    void apply_update_manifest(const update::UpdateManifest& manifest) override;
    void apply_app_update_info(const update::AppUpdateSummary& summary) override;
    void apply_app_download_started() override;
    void apply_app_download_progress(int percent) override;
    // Installs at once when the pending-update popup asked for it.
    void apply_app_download_finished() override;
    void apply_app_download_failed(const std::string& message) override;
    void apply_app_download_cancelled() override;
    void apply_app_update_cancelled() override;
    // The failure popup opens with the reason.
    void apply_app_install_failed(const std::string& message) override;
    // The check's status text says that no update service is set.
    void apply_update_service_missing() override;

    void apply_firmware_check_started(const std::string& mac, uint8_t version) override;
    void apply_firmware_check_aborted(const std::string& mac) override;
    // The row offers nothing and its status text says that no update service is set.
    void apply_firmware_service_missing(const std::string& mac, uint8_t version) override;
    void apply_firmware_check_result(const std::string& mac, const update::UpdateManifest& manifest,
                                     uint32_t model_code, uint8_t version) override;
    void apply_firmware_missing(const std::string& mac) override;
    void apply_firmware_download_started(const std::string& mac, const std::string& version_text,
                                         uint8_t version) override;
    void apply_firmware_download_progress(const std::string& mac, int percent) override;
    void apply_firmware_download_failed(const std::string& mac, const std::string& message) override;
    void apply_firmware_handed_over(const std::string& mac, bool on_usb) override;

private:
    globals::AppUpdateState* state() const;
    void end_download(bool reset_progress);
    void forget_install_request();
    void report_firmware_failed(const std::string& mac);

    std::shared_ptr<DeviceModel> model_;
};

}  // namespace vurnal::handlers
