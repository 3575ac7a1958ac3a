#pragma once
// Shared state of the desk RFID reader and its way to the UI thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/channel.h"
#include "common/post.h"

namespace vurnal::device {

inline constexpr uint16_t kReaderVendorId = 0xFFFF;
inline constexpr uint16_t kReaderProductId = 0x0035;

enum class ReaderStatus : uint8_t { Connecting = 0, ConnectFailed = 1, FormatOk = 2, FormatWrong = 3 };

struct ReaderState {
    std::mutex mutex;
    bool tracked = false;                 // a reader is tracked
    int64_t handle = 0;                   // valid while tracked
    std::optional<std::string> path;      // configuration interface, once found
    bool accepted = false;
    ReaderStatus status = ReaderStatus::Connecting;

    // Under the lock: is `h` still the tracked reader?
    bool is_current(int64_t h) const { return tracked && handle == h; }
};

struct ReaderTile {
    std::string id;
    std::string name;
    bool config_ok = false;
    bool connect_failed = false;
    bool connecting = false;
    bool declined = false;
    bool operator==(const ReaderTile&) const = default;
};

// Holds the sending end of the one-shot consent channel; only the first answer counts.
class ReaderConsentAnswer {
public:
    explicit ReaderConsentAnswer(Sender<bool> tx) : tx_(std::move(tx)) {}
    void answer(bool agreed);

private:
    std::mutex mutex_;
    std::optional<Sender<bool>> tx_;
};

// UI side of the desk reader (runs on the UI thread).
class ReaderUiSink {
public:
    virtual ~ReaderUiSink() = default;
    // Replaces reader_tiles with the tile, or with an empty model.
    virtual void apply_reader_tile(const std::optional<ReaderTile>& tile) = 0;
    // A 10-character card id typed by the reader.
    virtual void handle_card_read(const std::string& card_id) = 0;
    // Opens the reader configuration popup; the popup calls answer->answer(agreed).
    virtual void request_reader_consent(std::shared_ptr<ReaderConsentAnswer> answer) = 0;
};

struct ReaderUi {
    UiHandle ui;
    std::shared_ptr<ReaderUiSink> sink;
};

std::optional<ReaderTile> reader_tile_of(ReaderState& state);
void rfid_update_tile(const ReaderUi& ui, ReaderState& state);
// Queues the card id to the UI thread when it is 10 hexadecimal characters.
void rfid_card_read(const ReaderUi& ui, const std::string& card_id);
// Asks the user on the UI thread and waits for the answer; false when it cannot be asked.
bool rfid_ask_consent(const ReaderUi& ui);

// Card ids in logs: only the last four characters in clear.
std::string mask_card_id(const std::string& card_id);

}  // namespace vurnal::device
