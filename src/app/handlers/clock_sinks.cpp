#include "clock_sinks.h"

#include "device_info_model.h"
#include "device_state.h"
#include "list_models.h"
#include "reader_consent.h"
#include "shared_globals.h"
#include "window/main_window.h"

#include <thread>

namespace vurnal::handlers {

void GlobalsTimeSyncSink::on_time_sync_status(const std::string& device_key, const std::string& status_code) {
    if (auto* w = model_->window())
        w->app_window_invoke_time_sync_result(QString::fromStdString(status_code),
                                              QString::fromStdString(model_->device_label(device_key)));
}

void GlobalsReaderSink::apply_reader_tile(const std::optional<device::ReaderTile>& tile) {
    auto* d = model_->device_state();
    if (!d) return;
    QList<QVariantList> rows;
    if (tile)
        rows.push_back({QString::fromStdString(tile->id), QString::fromStdString(tile->name), tile->config_ok,
                        tile->connect_failed, tile->connecting, tile->declined});
    d->desk_readers()->replace(std::move(rows));
}

void GlobalsReaderSink::handle_card_read(const std::string& card_id) { model_->offer_card(card_id, {}); }

void GlobalsReaderSink::request_reader_consent(std::shared_ptr<device::ReaderConsentAnswer> answer) {
    auto* g = model_->globals();
    if (!g) return;  // the listener sees its channel close and takes it as no
    // The popup answers on a one-shot byte channel; a small thread hands the
    // byte on to the listener's answer. A request replaced unanswered closes
    // the channel and the listener's answer is dropped with it.
    auto [tx, rx] = make_channel<uint8_t>();
    std::thread([rx = std::move(rx), answer = std::move(answer)]() mutable {
        if (auto v = rx.recv()) answer->answer(*v == 1);
    }).detach();
    g->reader_consent()->begin_request(std::make_shared<globals::ConsentReply>(std::move(tx)));
}

void GlobalsDeviceRowsPort::write_device_row(std::size_t index, const device::DeviceInfo& row) {
    if (auto* d = model_->device_state()) d->devices()->update_row(static_cast<int>(index), row);
}

std::string GlobalsDeviceRowsPort::device_clock_read_label() {
    auto* g = model_->globals();
    return g ? g->ui_texts()->property("lbl_device_clock_read").toString().toStdString() : std::string();
}

}  // namespace vurnal::handlers
