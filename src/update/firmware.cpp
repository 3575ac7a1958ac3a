// Firmware offers and the firmware image download.
#include "update/firmware.h"

#include "common/log.h"
#include "update/downloads.h"
#include "update/sha256.h"

#include <algorithm>

namespace vurnal::update {

// Versions below 5 count as one higher and 5 or more as they are. Example: 3 gives 4, while 4 and
// 5 both give 5.
unsigned effective_firmware_version(uint8_t v) { return v < 5 ? v + 1u : v; }

FirmwareStatus firmware_update_status(const UpdateManifest& manifest, uint32_t model_code, uint8_t version,
                                      const std::string& mac) {
    auto log = log::get("update");
    FirmwareStatus s;
    s.firmware_number = version;
    const FirmwareInfo* entry = firmware_for_model(manifest, model_code);
    if (entry == nullptr) {
        s.status_text = "-brak firmware dla tego modelu";
        log->warn("Brak firmware dla modelu {} (mac={})", model_code, mac);
        return s;
    }
    const unsigned e = effective_firmware_version(version);
    // An update is offered only when the entry's version is above the effective device version,
    // not the raw one.
    s.update_available = e < entry->version;
    s.available_number = entry->version;
    s.available_version_text = "1.0." + std::to_string(entry->version);
    s.release_notes = entry->release_notes;
    // The size keeps the low 32 bits of the manifest value, read as a signed number.
    s.size = static_cast<int32_t>(static_cast<uint32_t>(entry->file_size_bytes));
    if (s.update_available)
        log->info("Aktualizacja dostępna dla {}: {} -> 1.0.{}", mac, e, entry->version);
    else
        log->info("Firmware {} jest aktualne (1.0.{})", mac, e);
    return s;
}

net::Result<std::vector<uint8_t>> download_firmware(const UpdateConfig& config, const FirmwareInfo& info,
                                                    const std::function<void(int)>& progress) {
    // Recorder images are small; the size the server names only guides the first reservation.
    constexpr uint64_t kMaxImage = 64ull << 20;
    net::HttpClient client(config.http(0, config.firmware_timeout_ms));
    std::vector<uint8_t> image;
    // The reservation is capped at kMaxImage, however large the manifest size.
    image.reserve(static_cast<size_t>(std::min(info.file_size_bytes, kMaxImage)));
    Sha256 digest;
    int last = 0;
    auto on_data = [&](std::string_view piece) -> std::optional<net::Error> {
        for (size_t i = 0; i < piece.size(); i += 8192) {
            auto part = piece.substr(i, 8192);
            // The check runs before each 8192-byte slice is copied, so the image never grows past
            // 64 MiB.
            if (image.size() + part.size() > kMaxImage) return net::Error::other("obraz firmware jest za duzy");
            image.insert(image.end(), part.begin(), part.end());
            digest.update(part);
            if (info.file_size_bytes > 0) {
                // Progress is measured against the manifest size and reported only when the whole
                // percent changes.
                int percent = static_cast<int>(image.size() * 100 / info.file_size_bytes);
                if (percent != last) {
                    last = percent;
                    if (progress) progress(percent);
                }
            }
        }
        return std::nullopt;
    };
    // The status is not examined: an error page fails the digest check.
    auto r = client.stream(net::get_request(info.download_url), {}, on_data);
    if (!r) return r.error();
    if (!checksum_matches(digest.hex(), info.checksum_sha256))
        return net::Error::other("Weryfikacja sumy kontrolnej firmware nie powiodla sie");
    return image;
}

void apply_firmware_status(device::DeviceInfo& row, const FirmwareStatus& status) {
    // Every status field is copied, so the row fully reflects this status and keeps nothing from
    // an earlier one.
    row.checking_update = status.check_running;
    row.firmware_number = status.firmware_number;
    row.update_available = status.update_available;
    row.available_firmware_number = status.available_number;
    row.available_version_str = status.available_version_text;
    row.release_notes = status.release_notes;
    row.firmware_size = status.size;
    row.firmware_update_text = status.status_text;
}

}  // namespace vurnal::update
