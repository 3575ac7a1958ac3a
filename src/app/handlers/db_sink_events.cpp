#include "db_sink.h"

#include "common/fetch_failure.h"
#include "device_model.h"
#include "window/main_window.h"

namespace vurnal::handlers {

// The events of one recorder were stored: the count of that step, the
// refused ones added to the running total, then the window moves the fetch on
// (the next queued recorder, or the fetch result).
void GlobalsDbSink::registered_events(int32_t accepted, int32_t rejected) {
    auto* w = devices_ ? devices_->window() : nullptr;
    if (!w) return;
    w->set_fetched_event_count(accepted);
    w->set_invalid_event_count(w->invalid_event_count() + rejected);
    w->raise("show_events_fetch_failed_popup_if_pending");
}

// Nothing was stored: the step ends as a failed fetch, so the popup does not
// report the events as fetched and the batch goes on.
void GlobalsDbSink::register_failed() {
    if (auto* w = devices_ ? devices_->window() : nullptr)
        w->app_window_invoke_events_fetch_failed(fetch_failure_code(FetchFailure::StoreFailed));
}

void GlobalsDbSink::identity_merged(std::string old_identity, std::string new_mac) {
    if (devices_) devices_->usb_identity_merged(old_identity, new_mac);
}

// The update ran but the history stayed under the old identity.
void GlobalsDbSink::identity_merge_failed(std::string old_identity, std::string text) {
    if (devices_) devices_->end_firmware_update(old_identity, text);
}

}  // namespace vurnal::handlers
