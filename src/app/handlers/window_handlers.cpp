/*
 * Turns main-window signals into work: page changes go to the database channel or the reports
 * state, and discovery sends one search carrying the MAC list of the device rows to the Wi-Fi
 * link. Every connection made here uses context_ as its receiver, so none of them can call into
 * this object after it is destroyed.
 */
#include "window_handlers.h"

#include "common/log.h"
#include "device_info_model.h"
#include "device_rows.h"
#include "device_state.h"
#include "reports_state.h"
#include "shared_globals.h"
#include "window/main_window.h"

namespace vurnal::handlers {

namespace {
// Page indices as the window's page_selected signal reports them.
constexpr int kEventsPage = 2;
constexpr int kReportsPage = 4;
}  // namespace

WindowHandlers::WindowHandlers(std::shared_ptr<DeviceModel> model, Sender<db::DbCommand> db, WifiLink wifi)
    : model_(std::move(model)), db_(std::move(db)), wifi_(std::move(wifi)) {}

void WindowHandlers::page_selected(int page) {
    if (page == kEventsPage) {
        if (db_.send(db::DbCommand{db::GenerateEventTable{}}))
            vurnal::log::get()->error("Błąd wysyłania GenerateEventTable: {}", kChannelClosedText);
        return;
    }
    if (page == kReportsPage)
        if (auto* g = model_->globals()) Q_EMIT g->reports_state()->generate_report_table();
}

void WindowHandlers::discover_devices() {
    if (!model_->window()) return;
    wifi::SearchDevices search{app::collect_device_macs(model_->rows())};
    if (!wifi_.send(std::move(search)))
        vurnal::log::get()->error("Błąd wysyłania DiscoverDevices: {}", kChannelClosedText);
}

void WindowHandlers::discover_at_start() {
    auto* d = model_->device_state();
    if (!d) return;
    if (d->devices()->count() > 0) {
        discover_devices();
        return;
    }
    // Single-shot, so only the first replacement of the device list starts a search, and context_
    // drops the connection if this object goes first.
    QObject::connect(d->devices(), &globals::DeviceInfoModel::replaced, &context_, [this] { discover_devices(); },
                     Qt::SingleShotConnection);
}

void WindowHandlers::connect_to(window::MainWindow& window) {
    QObject::connect(&window, &window::MainWindow::page_selected, &context_, [this](int page) { page_selected(page); });
    QObject::connect(&window, &window::MainWindow::discover_devices, &context_, [this] { discover_devices(); });
}

}  // namespace vurnal::handlers
