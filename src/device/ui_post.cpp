/*
 * Each helper moves its arguments into a closure that UsbPoster::post queues for the UI thread, so
 * the sink and the database port are used only there; the return value only says whether the
 * closure was queued.
 */
#include "device/ui_post.h"

#include "device/usb_log.h"

namespace vurnal::device {

bool UsbPoster::apply_wifi_data(std::optional<StoredNetwork> network) const {
    return post([network = std::move(network)](UsbUiSink& s) {
        // An empty read leaves the panel texts as they were.
        if (!network) {
            usb_log()->debug("ReadWifiData returned nothing");
            return;
        }
        s.set_wifi_panel_texts(network->network_name, network->password);
    });
}

bool UsbPoster::apply_recorder_sync(std::shared_ptr<UsbDbPort> db, std::string key, std::optional<StoredNetwork> network,
                                    std::optional<std::string> alias) const {
    return post([db = std::move(db), key = std::move(key), network = std::move(network),
                 alias = std::move(alias)](UsbUiSink& s) {
        if (network) s.set_wifi_panel_texts(network->network_name, network->password);
        // Without an alias or a database port the update is skipped silently; a failed update is
        // only logged.
        if (alias && db) {
            if (auto r = db->update_alias(key, *alias); !r.ok())
                usb_log()->error("Błąd wysyłania UpdateAlias (sync): {}", r.error());
        }
    });
}

}  // namespace vurnal::device
