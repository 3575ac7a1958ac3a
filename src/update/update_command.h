#pragma once
// Messages to the update thread.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vurnal::update {

// Checks for a new program version and reports a failure to the user.
struct CheckAppUpdate {};
// The same check without a failure message.
struct CheckAppUpdateSilent {};
struct DownloadAppUpdate {
    bool development = false;
};
struct InstallAppUpdate {};
struct CancelAppUpdate {};
struct CheckFirmware {
    std::string mac;
    uint32_t model_code = 0;
    uint8_t version = 0;
};
struct DownloadFirmware {
    std::string mac;
    std::optional<std::string> address;  // none: the recorder is on USB
    uint32_t model_code = 0;
};

using UpdateCommand = std::variant<CheckAppUpdate, CheckAppUpdateSilent, DownloadAppUpdate, InstallAppUpdate,
                                   CancelAppUpdate, CheckFirmware, DownloadFirmware>;

}  // namespace vurnal::update
