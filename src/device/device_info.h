#pragma once
// One recorder row of the devices model, as shown on the device screens.
#include <cstdint>
#include <string>

namespace vurnal::device {

struct DeviceInfo {
    // texts
    std::string alias;
    std::string hw_text;               // kept across device-list refreshes
    std::string current_version_str;   // "1.0.N"
    std::string clock_text;
    std::string firmware_update_text;  // firmware-update state / error text
    std::string id;                    // row key: MAC, pseudo identity, model key, "diskmode:<root>" or port
    std::string text_7;
    std::string text_8;
    std::string text_9;
    // numbers
    int32_t clock_request_id = 0;
    int32_t time_sync_mode = -1;
    int32_t order_number = 0;    // sort key: counter value when the row last became connected
    int32_t usb_link_kind = 0;   // 1 HID (and disk mode), 2 CDC, 3 Wi-Fi; database column `connection`
    int32_t firmware_number = 0;
    int32_t hw_code = 0;
    int32_t download_progress = 0;
    int32_t write_progress = 0;
    int32_t model_code = 0;      // 562, 563, 572; 0 unknown
    int32_t number_10 = 0;
    int32_t firmware_update_progress = 0;
    int32_t sd_status = -1;
    int32_t number_13 = 0;
    // flags
    bool clock_read_in_flight = false;
    bool network_online = false;
    bool usb_connected = false;
    bool placeholder = false;
    bool busy = false;
    bool flag_6 = false;
    bool csv_capable = false;
    bool flag_8 = false;
    bool busy_9 = false;
    bool busy_10 = false;   // cleared by update_firmware_info
    bool busy_11 = false;
    bool flag_12 = false;
    bool update_state_13 = false;  // cleared by update_firmware_info
    bool update_state_14 = false;  // set by update_firmware_info

    bool connected() const { return network_online || usb_connected; }
};

}  // namespace vurnal::device
