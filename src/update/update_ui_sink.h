#pragma once
// Results of the update thread as the UI thread applies them (through post_to_ui).
#include "update/manifest.h"

#include <cstdint>
#include <string>

namespace vurnal::update {

// The offer of a program update.
struct AppUpdateSummary {
    std::string version;
    std::string release_notes;
    int32_t size = 0;  // low 32 bits of file_size_bytes
    bool update_available = false;
    bool development_available = false;
};

class UpdateUiSink {
public:
    virtual ~UpdateUiSink() = default;
    virtual void apply_app_update_check_started() = 0;
    virtual void apply_app_update_check_failed(const std::string& message) = 0;
    virtual void apply_update_manifest(const UpdateManifest& manifest) = 0;
    virtual void apply_app_update_info(const AppUpdateSummary& summary) = 0;
    virtual void apply_app_download_started() = 0;
    virtual void apply_app_download_progress(int percent) = 0;
    virtual void apply_app_download_finished() = 0;
    virtual void apply_app_download_failed(const std::string& message) = 0;
    virtual void apply_app_download_cancelled() = 0;
    virtual void apply_app_update_cancelled() = 0;
    // The downloaded program was not installed; the window says why.
    virtual void apply_app_install_failed(const std::string& message) = 0;
    // No update service is set: a program check asks nothing and says so.
    virtual void apply_update_service_missing() = 0;
    virtual void apply_firmware_check_started(const std::string& mac, uint8_t version) = 0;
    virtual void apply_firmware_check_aborted(const std::string& mac) = 0;
    // A recorder's firmware check without an update service; `version` as it reports it.
    virtual void apply_firmware_service_missing(const std::string& mac, uint8_t version) = 0;
    virtual void apply_firmware_check_result(const std::string& mac, const UpdateManifest& manifest,
                                             uint32_t model_code, uint8_t version) = 0;
    virtual void apply_firmware_missing(const std::string& mac) = 0;
    virtual void apply_firmware_download_started(const std::string& mac, const std::string& version_text,
                                                 uint8_t version) = 0;
    virtual void apply_firmware_download_progress(const std::string& mac, int percent) = 0;
    virtual void apply_firmware_download_failed(const std::string& mac, const std::string& message) = 0;
    virtual void apply_firmware_handed_over(const std::string& mac, bool on_usb) = 0;
};

// The USB worker for current recorders, as far as firmware goes.
class UsbFirmwarePort {
public:
    virtual ~UsbFirmwarePort() = default;
    // Sends the USB worker's firmware-update command; false when the send failed.
    virtual bool send_firmware_update(const std::string& mac, std::vector<uint8_t> image,
                                      std::optional<uint8_t> expected_version) = 0;
};

}  // namespace vurnal::update
