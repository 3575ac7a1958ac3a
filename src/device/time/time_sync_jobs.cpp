/*
 * Hands a manual or automatic time-sync job to the worker for the recorder's transport. Once a
 * worker accepts it, that worker reports the outcome, so these functions report only a failed
 * hand-over.
 */
#include "device/time/time_sync_jobs.h"

namespace vurnal::device {

RecorderAttachment attachment_of(const DeviceInfo& row) {
    // Link kinds other than 1 and 2 fall through to Network even while USB-connected.
    if (row.usb_connected && row.usb_link_kind == 1) return RecorderAttachment::UsbHid;
    if (row.usb_connected && row.usb_link_kind == 2) return RecorderAttachment::UsbCdc;
    return RecorderAttachment::Network;
}

void time_sync_job(const ManualSyncJob& body, const ReferenceTime& reference) {
    const TimeSyncJob job{reference, std::nullopt, false};
    bool sent = false;
    std::string label;
    switch (body.attachment) {
    case RecorderAttachment::UsbHid:
        label = "USB HID";
        sent = body.ports.lpc && body.ports.lpc->sync_time(body.device_key, job);
        break;
    case RecorderAttachment::UsbCdc:
        label = "USB CDC";
        sent = body.ports.usb && body.ports.usb->sync_time(body.device_key, job);
        break;
    case RecorderAttachment::Network:
        label = "Wi-Fi";
        sent = body.wifi_address && body.ports.wifi &&
               body.ports.wifi->sync_time(*body.wifi_address, body.device_key, job);
        break;
    }
    if (sent) return;
    // No worker will report this job, so the failure is logged and shown in the UI here.
    const SyncResult result = Error{kManualHandOverFailed};
    record_sync_result(job, body.device_key, label, result);
    post_time_sync_status(body.ui, body.device_key, sync_status_code(result));
}

void time_sync_job_auto(const AutoSyncJob& body, const ReferenceTime& reference) {
    // The reply carries the scheduler's sequence number so the answer can be matched to this
    // dispatch.
    const TimeSyncJob job{reference, TimeSyncReply{body.device_key, body.dispatch_seq, body.reply}, true};
    bool sent = false;
    if (body.route == 1)
        sent = body.ports.lpc && body.ports.lpc->sync_time(body.device_key, job);
    else if (body.route == 2)
        sent = body.ports.usb && body.ports.usb->sync_time(body.device_key, job);
    else
        sent = body.wifi_address && !body.wifi_address->empty() && body.ports.wifi &&
               body.ports.wifi->sync_time(*body.wifi_address, body.device_key, job);
    if (sent) return;
    // The failure returns through the reply as Failed, so the scheduler clears the pending
    // dispatch and retries after 60 s; no UI status is posted.
    record_sync_result(job, body.device_key, "dispatch", Error{kAutoHandOverFailed});
}

}  // namespace vurnal::device
