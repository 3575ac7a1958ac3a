// Results of the Wi-Fi worker applied to the recorder rows.
#include "handlers/wifi_sink.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

TEST(WorkerSinks, WifiDiscoveryMarksFoundRowsOnlineAndOthersOffline) {
    Window w;
    GlobalsWifiSink sink(w.model);
    auto gone = make_row("AA:00:00:00:00:01", 3, false);
    gone.network_online = true;
    w.devices().replace_all({gone, make_row("BB:00:00:00:00:02", 3, false), make_row("CC:00:00:00:00:03", 2, true)});

    std::vector<std::string> registered;
    QObject::connect(&w.state(), &globals::DeviceState::insert_device, [&](const QString& m, int model, int link) {
        registered.push_back(m.toStdString() + "," + std::to_string(model) + "," + std::to_string(link));
    });
    sink.apply_wifi_discovery({"BB:00:00:00:00:02"});
    sink.apply_wifi_recorder_found({"BB:00:00:00:00:02", 572, 7, 14, "1.0.14"});

    EXPECT_FALSE(w.row("AA:00:00:00:00:01").network_online);
    const auto& found = w.row("BB:00:00:00:00:02");
    EXPECT_TRUE(found.network_online);
    // The recorder is registered with the model it reports; the row keeps the
    // database's model until the rows are loaded again.
    EXPECT_EQ(registered, (std::vector<std::string>{"BB:00:00:00:00:02,572,3"}));
    EXPECT_EQ(found.model_code, 563);
    EXPECT_EQ(found.firmware_number, 14);
    EXPECT_EQ(found.current_version_str, "1.0.14");
    EXPECT_TRUE(w.row("CC:00:00:00:00:03").usb_connected);
    EXPECT_FALSE(w.row("CC:00:00:00:00:03").network_online);
}
