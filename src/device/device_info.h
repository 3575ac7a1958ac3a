#pragma once
// One recorder row of the devices model, as shown on the device screens.
#include <cstdint>
#include <string>

namespace vurnal::device {

struct DeviceInfo {
    // texts
    std::string alias;
    std::string csv_status_text;       // last CSV download message; kept across device-list refreshes
    std::string current_version_str;   // "1.0.N"
    std::string clock_text;
    std::string firmware_update_text;  // firmware-update state / error text
    std::string id;                    // row key: MAC, pseudo identity, model key, "diskmode:<root>" or port
    std::string available_version_str; // firmware offered by the update service, "1.0.N"
    std::string battery_text;          // clock battery voltage, "2.805 V"; empty without a reading
    std::string release_notes;         // notes of the offered firmware
    // numbers
    int32_t clock_request_id = 0;
    int32_t time_sync_mode = -1;
    int32_t order_number = 0;    // sort key: counter value when the row last became connected
    int32_t usb_link_kind = 0;   // 1 HID (and disk mode), 2 CDC, 3 Wi-Fi; database column `connection`
    int32_t firmware_number = 0;
    int32_t hw_code = 0;         // hardware kind the recorder reports (3 to 8)
    int32_t download_progress = 0;
    int32_t write_progress = 0;
    int32_t model_code = 0;      // 562, 563, 572; 0 unknown
    int32_t available_firmware_number = 0;  // offered firmware as a number; 0 when none
    int32_t firmware_update_progress = 0;  // restart progress; 100 once the new version is confirmed
    int32_t sd_status = -1;
    int32_t firmware_size = 0;   // low 32 bits of the offered firmware's size
    // flags
    bool clock_read_in_flight = false;
    bool network_online = false;
    bool usb_connected = false;
    bool placeholder = false;
    bool busy = false;             // a CSV download from the memory card is running
    bool csv_failed = false;       // the last CSV download failed
    bool csv_capable = false;
    bool checking_update = false;  // a firmware check of this recorder is running
    // Firmware-update stages; any of them set pauses clock reads and forbids configuration.
    bool downloading = false;      // the firmware image is being downloaded
    bool restarting = false;       // written; the recorder is expected back with the new firmware
    bool writing = false;          // the image is being written to the recorder
    bool battery_low = false;      // the clock battery reads below 2.805 V
    bool update_available = false;  // the update service offers newer firmware
    bool update_confirmed = false;  // the recorder reported its firmware version

    bool connected() const { return network_online || usb_connected; }
};

}  // namespace vurnal::device
