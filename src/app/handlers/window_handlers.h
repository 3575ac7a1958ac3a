#pragma once
// Handlers of the main window's page change and network discovery. UI thread only.
#include "common/channel.h"
#include "db/commands.h"
#include "device_model.h"
#include "wifi_link.h"

#include <QObject>

#include <memory>

namespace vurnal::handlers {

class WindowHandlers {
public:
    WindowHandlers(std::shared_ptr<DeviceModel> model, Sender<db::DbCommand> db, WifiLink wifi);

    // The events page asks for a fresh events table, the reports page for its table.
    void page_selected(int page);
    // Searches the network for the recorders of every device row.
    void discover_devices();
    // One search at start-up, as soon as the stored recorders are listed
    // (at once when they are listed already), so that recorders on the
    // network show before the window's first scan countdown ends.
    void discover_at_start();

    // Connects `page_selected` and `discover_devices` of the window; the
    // connections end with this object.
    void connect_to(window::MainWindow& window);

private:
    std::shared_ptr<DeviceModel> model_;
    Sender<db::DbCommand> db_;
    WifiLink wifi_;
    QObject context_;
};

}  // namespace vurnal::handlers
