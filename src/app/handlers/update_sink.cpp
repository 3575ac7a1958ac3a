/*
 * Applies the update thread's reports to the UI. Program-update progress goes into the
 * AppUpdateState of the model's globals, and firmware checks and downloads go into the recorder
 * rows through DeviceModel::update_firmware_info. The program-update methods fetch the state
 * through state() and do nothing when the model, globals or state is missing. A window flag set by
 * the pending-update popup makes a finished download emit install_app_update at once.
 * Cancellations and failures clear that flag, so it covers only the download it was set for.
 * Firmware failures end in the window's failure popup through report_firmware_failed.
 */
#include "update_sink.h"

#include "panel_states.h"
#include "shared_globals.h"
#include "update/firmware.h"
#include "update/update_config.h"
#include "window/main_window.h"

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The pending-update popup's request to install once the download is done.
constexpr const char* kInstallAfterDownload = "install_from_close_popup";

}  // namespace

GlobalsUpdateSink::GlobalsUpdateSink(std::shared_ptr<DeviceModel> model) : model_(std::move(model)) {}

globals::AppUpdateState* GlobalsUpdateSink::state() const {
    // Null when the model or its globals are missing; every caller then skips the report.
    auto* g = model_ ? model_->globals() : nullptr;
    return g ? g->app_update_state() : nullptr;
}

void GlobalsUpdateSink::apply_app_update_check_started() {
    auto* s = state();
    if (!s) return;
    s->set_server_flag(true);
    // A new check clears an earlier "no update service" state together with its status text.
    s->set_update_service_missing(false);
    s->set_server_status_text({});
}

void GlobalsUpdateSink::apply_app_update_check_failed(const std::string& message) {
    // The version information of an earlier check stays.
    auto* s = state();
    if (!s) return;
    // The server flag marks a running check; it drops here, in apply_app_update_info and in
    // apply_update_service_missing.
    s->set_server_flag(false);
    s->set_server_status_text(q(message));
}

void GlobalsUpdateSink::apply_update_manifest(const update::UpdateManifest& manifest) {
    if (!model_) return;
    for (const DeviceInfo& row : model_->rows()) {
        // Retired recorders keep their firmware fields as they are.
        if (model_->retired(row.id)) continue;
        const int32_t number = row.firmware_number;
        const bool fits = number >= 0 && number <= 255;
        // The cast wraps numbers outside 0..255, so an unread -1 is looked up as 255; fits marks
        // that case for the lambda below.
        const auto status = update::firmware_update_status(manifest, static_cast<uint32_t>(row.model_code),
                                                           static_cast<uint8_t>(number), row.id);
        model_->update_firmware_info(row.id, [&](DeviceInfo& r) {
            // apply_firmware_status runs first, so restoring the number afterwards overrides
            // whatever the wrapped lookup wrote.
            update::apply_firmware_status(r, status);
            // A number the recorder never reported stays as it was.
            if (!fits) r.firmware_number = number;
        });
    }
}

void GlobalsUpdateSink::apply_app_update_info(const update::AppUpdateSummary& summary) {
    auto* s = state();
    if (!s) return;
    s->set_server_flag(false);
    s->set_update_available(summary.update_available);
    s->set_available_version(q(summary.version));
    s->set_check_result_text(q(summary.release_notes));
    s->set_check_result_number(summary.size);
    s->set_check_result_flag(true);
    s->set_build_flag(summary.development_available);
}

void GlobalsUpdateSink::apply_app_download_started() {
    auto* s = state();
    if (!s) return;
    s->set_download_running(true);
    // A new download starts at 0%, not complete, and with no earlier failure text.
    s->set_download_percent(0);
    s->set_download_complete(false);
    s->set_failure_text({});
}

void GlobalsUpdateSink::apply_app_download_progress(int percent) {
    if (auto* s = state()) s->set_download_percent(percent);
}

void GlobalsUpdateSink::apply_app_download_finished() {
    auto* s = state();
    if (!s) return;
    s->set_download_running(false);
    s->set_download_complete(true);
    s->set_download_percent(100);
    auto* w = model_->window();
    // The install starts here only when the window flag says the pending-update popup asked for
    // it; otherwise the user starts it.
    if (!w || !w->get(kInstallAfterDownload).toBool()) return;
    // The flag is cleared before the emit, so one request installs once.
    w->set(kInstallAfterDownload, false);
    Q_EMIT s->install_app_update();
}

void GlobalsUpdateSink::apply_app_download_failed(const std::string& message) {
    // The progress keeps its last value.
    auto* s = state();
    if (!s) return;
    // A failed download also drops a pending install request.
    forget_install_request();
    s->set_download_running(false);
    s->set_failure_text(q(message));
}

void GlobalsUpdateSink::forget_install_request() {
    // The pending-update popup's request holds for its own download only: a
    // later download from the settings page waits for the user's install.
    if (auto* w = model_ ? model_->window() : nullptr) w->set(kInstallAfterDownload, false);
}

void GlobalsUpdateSink::end_download(bool reset_progress) {
    auto* s = state();
    if (!s) return;
    forget_install_request();
    s->set_download_running(false);
    // Both cancel reports pass true and reset the progress to 0, while a failed download keeps its
    // last value.
    if (reset_progress) s->set_download_percent(0);
}

void GlobalsUpdateSink::apply_app_download_cancelled() { end_download(true); }

void GlobalsUpdateSink::apply_app_update_cancelled() { end_download(true); }

void GlobalsUpdateSink::apply_app_install_failed(const std::string& message) {
    auto* s = state();
    if (!s) return;
    s->set_failure_text({});
    s->set_failure_text(q(message));
    // The popup is raised by name on the window; without a window, only the state keeps the
    // reason.
    if (auto* w = model_->window()) w->raise("show_app_update_failed_popup");
}

void GlobalsUpdateSink::apply_update_service_missing() {
    auto* s = state();
    if (!s) return;
    s->set_server_flag(false);
    s->set_update_service_missing(true);
    s->set_server_status_text(q(update::kNoUpdateServiceText));
}

void GlobalsUpdateSink::apply_firmware_check_started(const std::string& mac, uint8_t version) {
    // The version the check starts from becomes the row's firmware number, and any earlier status
    // text is cleared.
    model_->update_firmware_info(mac, [version](DeviceInfo& row) {
        row.checking_update = true;
        row.firmware_update_text.clear();
        row.firmware_number = version;
    });
}

void GlobalsUpdateSink::apply_firmware_check_aborted(const std::string& mac) {
    model_->update_firmware_info(mac, [](DeviceInfo& row) {
        row.checking_update = false;
        row.update_available = false;
        // The offer is cleared completely, so a row does not keep an offer after a check that
        // failed.
        row.available_firmware_number = 0;
        row.available_version_str.clear();
        row.firmware_update_text = kManifestUnavailableText;
    });
}

void GlobalsUpdateSink::apply_firmware_service_missing(const std::string& mac, uint8_t version) {
    // A default status with only the number and the text set, applied through the same path as a
    // real result.
    update::FirmwareStatus status;
    status.firmware_number = version;
    status.status_text = update::kNoUpdateServiceText;
    model_->update_firmware_info(mac, [&](DeviceInfo& row) { update::apply_firmware_status(row, status); });
}

void GlobalsUpdateSink::apply_firmware_check_result(const std::string& mac, const update::UpdateManifest& manifest,
                                                    uint32_t model_code, uint8_t version) {
    // The same lookup as apply_update_manifest, but for one recorder, with the model and version
    // taken from the report rather than from the row.
    const auto status = update::firmware_update_status(manifest, model_code, version, mac);
    model_->update_firmware_info(mac, [&](DeviceInfo& row) { update::apply_firmware_status(row, status); });
}

void GlobalsUpdateSink::report_firmware_failed(const std::string& mac) {
    // The window opens the failure popup only for the recorder in the device panel.
    if (auto* w = model_->window()) w->app_window_invoke_firmware_update_failed(q(mac));
}

// A missing image is treated as a failed update; the row is not changed here.
void GlobalsUpdateSink::apply_firmware_missing(const std::string& mac) { report_firmware_failed(mac); }

void GlobalsUpdateSink::apply_firmware_download_started(const std::string& mac, const std::string& version_text,
                                                        uint8_t version) {
    model_->update_firmware_info(mac, [&](DeviceInfo& row) {
        // The row is reset through app::reset_firmware_state before the download fields are set,
        // so the reset cannot undo those assignments.
        app::reset_firmware_state(row, app::FirmwareReset::Check);
        row.downloading = true;
        // The version being downloaded becomes the offered version that the row shows.
        row.available_firmware_number = version;
        row.available_version_str = version_text;
    });
}

void GlobalsUpdateSink::apply_firmware_download_progress(const std::string& mac, int percent) {
    model_->update_firmware_info(mac, [percent](DeviceInfo& row) { row.download_progress = percent; });
}

void GlobalsUpdateSink::apply_firmware_download_failed(const std::string& mac, const std::string& message) {
    model_->update_firmware_info(mac, [&](DeviceInfo& row) {
        row.downloading = false;
        // The row keeps the download progress it had; only the flag and the text change.
        row.firmware_update_text = message;
    });
    report_firmware_failed(mac);
}

void GlobalsUpdateSink::apply_firmware_handed_over(const std::string& mac, bool) {
    // Writing the image is reported by the worker that received it.
    model_->update_firmware_info(mac, [](DeviceInfo& row) {
        row.downloading = false;
        // The transport flag is ignored, so USB and Wi-Fi hand-overs leave the same state; the
        // writing stage arrives through later reports such as post_ota_started.
        row.download_progress = 100;
    });
}

}  // namespace vurnal::handlers
