/*
 * Runs event fetches from recorders one at a time and feeds the window's fetch counters.
 * fetch_all_events or fetch_one builds the targets, makes the first one current_ and sends its
 * read request over HID, CDC or WiFi. The other targets wait in pending_. register_events hands
 * the rows in new_tag_rows to the database for the current recorder. fetch_next_recorder adds that
 * recorder's counts to the batch sums, then starts the next target or, after the last, publishes
 * the totals and clears current_. A failed send raises the window's link-lost popup instead of
 * waiting for a reply.
 */
#include "fetch_events.h"

#include "common/fetch_failure.h"
#include "common/log.h"
#include "device_state.h"
#include "list_models.h"
#include "panel_states.h"
#include "shared_globals.h"
#include "window/main_window.h"

namespace vurnal::handlers {
namespace {

// The result is what fetch_recorder_events takes as sent: true when the sender's send returns
// false, otherwise the closed-channel text is logged under the command's name and false is
// returned.
template <class C>
bool send_logged(const Sender<C>& sender, C command, const char* name) {
    if (!sender.send(std::move(command))) return true;
    vurnal::log::get()->error("Błąd wysyłania {}: {}", name, kChannelClosedText);
    return false;
}

}  // namespace

// Model of the recorder the device state identified last, or 0 while the model has no device
// state.
int32_t EventFetch::last_identified_model() const {
    auto* d = model_->device_state();
    return d ? d->last_identified_model() : 0;
}

EventFetch::EventFetch(std::shared_ptr<DeviceModel> model, Sender<device::UsbCommand> usb,
                       Sender<device::LpcCommand> lpc, WifiLink wifi, std::shared_ptr<DeviceDbPort> db)
    : model_(std::move(model)),
      usb_(std::move(usb)),
      lpc_(std::move(lpc)),
      wifi_(std::move(wifi)),
      db_(std::move(db)) {}

void EventFetch::fetch_all_events() {
    auto* w = model_->window();
    if (!w) return;
    const auto rows = model_->rows();
    std::vector<FetchTarget> targets;
    for (const auto& r : rows) {
        if (!r.usb_connected) continue;
        // A USB row's id is its MAC and also serves as the address; link kind 1 goes over HID, any
        // other kind over CDC.
        targets.push_back({r.usb_link_kind == 1 ? FetchTarget::Kind::Hid : FetchTarget::Kind::Cdc, r.id, r.id,
                           app::device_label_for_mac(rows, r.id), r.model_code});
    }
    // A recorder reachable by both USB and WiFi is fetched once, over USB. Example: two USB rows
    // and three WiFi addresses, one of them sharing a USB row's MAC, make a batch of four.
    for (const auto& [mac, address] : wifi_.addresses()) {
        bool known = false;
        for (const auto& t : targets) known = known || t.mac == mac;
        if (known) continue;
        targets.push_back({FetchTarget::Kind::Network, address, mac, app::device_label_for_mac(rows, mac),
                           app::device_model_for_mac(rows, mac, last_identified_model())});
    }
    // Zeroed before the empty check, so a batch with no targets shows 0 fetched events.
    w->set_fetched_event_count(0);
    if (targets.empty()) return;
    pending_.assign(targets.begin(), targets.end());
    reply_count_sum_ = reply_sum_sum_ = 0;
    total_ = static_cast<int32_t>(targets.size());
    current_ = pending_.front();
    pending_.pop_front();
    fetch_recorder_events(*current_);
}

std::optional<FetchTarget> EventFetch::target_for(const std::string& mac) const {
    const auto rows = model_->rows();
    const std::string label = app::device_label_for_mac(rows, mac);
    const int32_t model = app::device_model_for_mac(rows, mac, last_identified_model());
    // A USB row wins over a WiFi address for the same MAC, as in fetch_all_events.
    if (const auto link = app::device_row_by_mac(rows, mac))
        return FetchTarget{*link == 1 ? FetchTarget::Kind::Hid : FetchTarget::Kind::Cdc, mac, mac, label, model};
    if (auto address = wifi_.address(mac))
        return FetchTarget{FetchTarget::Kind::Network, *address, mac, label, model};
    return std::nullopt;
}

bool EventFetch::fetch_one(const std::string& mac) {
    auto target = target_for(mac);
    if (!target) return false;
    // Dropping the queue and setting total_ to 1 makes the next fetch_next_recorder end the batch
    // with this recorder's counts alone.
    pending_.clear();
    reply_count_sum_ = reply_sum_sum_ = 0;
    total_ = 1;
    current_ = *target;
    fetch_recorder_events(*target);
    return true;
}

void EventFetch::fetch_recorder_events(const FetchTarget& target) {
    if (auto* w = model_->window()) {
        w->set_invalid_event_count(0);
        // The several-devices flag is set only for batches of two or more recorders.
        w->set_fetch_several_devices(total_ >= 2);
        w->set_fetch_device_name(QString::fromStdString(target.label));
    }
    auto log = vurnal::log::get();
    bool sent = false;
    switch (target.kind) {
    case FetchTarget::Kind::Hid:
        log->info("ReadEvents (HID): {}", target.mac);
        sent = send_logged<device::LpcCommand>(lpc_, device::lpc_command::ReadEvents{target.mac}, "ReadEvents (HID)");
        break;
    case FetchTarget::Kind::Cdc:
        log->info("ReadEvents (CDC): {}", target.mac);
        sent = send_logged<device::UsbCommand>(usb_, device::usb_command::ReadEvents{target.mac}, "ReadEvents (CDC)");
        break;
    case FetchTarget::Kind::Network: {
        log->info("WIFI: TX ReadEvents {}", target.mac);
        sent = wifi_.send(wifi::ReadEvents{target.address});
        if (!sent) log->error("Błąd wysyłania WiFi ReadEvents: {}", kChannelClosedText);
        break;
    }
    }
    // No worker will answer: the window's failure popup lets the user go on.
    if (!sent)
        if (auto* w = model_->window()) w->app_window_invoke_events_fetch_failed(fetch_failure_code(FetchFailure::LinkLost));
}

bool EventFetch::fetch_next_recorder() {
    auto* w = model_->window();
    if (!w) return false;
    // The window's counts belong to the recorder that just finished, so they are added before the
    // fetched count is zeroed for the next one. Example: recorders with 5 and 3 fetched rows end
    // with 8 shown and a device count of 2.
    reply_count_sum_ += w->fetched_event_count();
    reply_sum_sum_ += w->invalid_event_count();
    if (!pending_.empty()) {
        current_ = pending_.front();
        pending_.pop_front();
        w->set_fetched_event_count(0);
        fetch_recorder_events(*current_);
        return true;
    }
    // Clearing current_ makes busy() false; a later register_events then falls back to the device
    // state's fetch device.
    current_.reset();
    w->set_fetched_event_count(reply_count_sum_);
    w->set_invalid_event_count(reply_sum_sum_);
    w->set_fetched_device_count(total_);
    reply_count_sum_ = reply_sum_sum_ = total_ = 0;
    return false;
}

void EventFetch::register_events() {
    std::string mac;
    int32_t model = 0;
    auto* g = model_->globals();
    // Without a current target and without globals, nothing is registered.
    if (current_) {
        mac = current_->mac;
        model = current_->model;
    } else {
        if (!g) return;
        mac = g->device_state()->fetch_device_mac().toStdString();
        model = g->device_state()->fetch_device_model();
    }
    std::vector<device::UsbEvent> events;
    if (g) {
        // Each row gives its first four fields, as texts, to one UsbEvent; without globals an
        // empty list is handed over.
        for (const QVariantList& r : g->new_tag_state()->new_tag_rows()->rows())
            events.push_back({r.value(0).toString().toStdString(), r.value(1).toString().toStdString(),
                              r.value(2).toString().toStdString(), r.value(3).toString().toStdString()});
    }
    if (auto r = db_->register_events(mac, events, model); !r.ok()) {
        // No database worker stores them: the step ends as a failed store.
        vurnal::log::get()->error("Błąd wysyłania RegisterEvents: {}", r.error());
        if (auto* w = model_->window()) w->app_window_invoke_events_fetch_failed(fetch_failure_code(FetchFailure::StoreFailed));
    }
}

}  // namespace vurnal::handlers
