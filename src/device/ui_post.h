#pragma once
// Queues the USB workers' results on the UI thread, where the sink applies them.
#include "common/post.h"
#include "device/ports.h"
#include "device/ui_sink.h"

#include <memory>

namespace vurnal::device {

class UsbPoster {
public:
    UsbPoster(UiHandle ui, std::shared_ptr<UsbUiSink> sink) : ui_(std::move(ui)), sink_(std::move(sink)) {}

    // Runs f(sink) on the UI thread while the window lives; false when nothing could be queued.
    template <class F>
    bool post(F f) const {
        if (!sink_) return false;
        return post_to_ui(ui_, [sink = sink_, f = std::move(f)](QObject&) mutable { f(*sink); });
    }

    // Stored network into the Wi-Fi panel; nothing read is only logged.
    bool apply_wifi_data(std::optional<StoredNetwork> network) const;
    // Settings of a newly found recorder: Wi-Fi panel texts, then UpdateAlias.
    bool apply_recorder_sync(std::shared_ptr<UsbDbPort> db, std::string key, std::optional<StoredNetwork> network,
                             std::optional<std::string> alias) const;

private:
    UiHandle ui_;
    std::shared_ptr<UsbUiSink> sink_;
};

}  // namespace vurnal::device
