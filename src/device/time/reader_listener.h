#pragma once
// Desk RFID reader listener: key events of the reader's own input device become
// 10-character card ids; the reader's arrival starts its output-format check.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "device/time/mono_clock.h"
#include "device/time/reader_state.h"

namespace vurnal::device {

// One notice from the key-event source. Only input devices with the reader's
// vendor and product id are reported; other keyboards are never opened.
struct ReaderInput {
    enum class Kind : uint8_t { Arrival, Removal, Key };
    Kind kind = Kind::Key;
    int64_t handle = 0;      // unique per attachment
    std::string name;        // Arrival: device description for the log
    bool at_start = false;   // Arrival: present when the listener started
    uint16_t code = 0;       // Key: evdev key code
    int32_t value = 0;       // Key: 0 release, 1 press, 2 auto-repeat
};

class KeyEventSource {
public:
    virtual ~KeyEventSource() = default;
    // Blocks for the next notice; nullopt once the source is closed.
    virtual std::optional<ReaderInput> next() = 0;
};

// Character of a reader key: digits (top row and keypad) and A-F; nullopt otherwise.
std::optional<char> reader_key_char(uint16_t code);

// The listener's logic, run on its own thread (tests drive it directly).
class ReaderListener {
public:
    using StartCheck = std::function<void(int64_t handle)>;

    ReaderListener(std::shared_ptr<ReaderState> state, ReaderUi ui, StartCheck start_check,
                   std::shared_ptr<const MonotonicClock> mono = {});

    void handle(const ReaderInput& input);
    void on_arrival(int64_t handle, const std::string& name, bool at_start);
    void on_removal(int64_t handle);
    void on_key(int64_t handle, uint16_t code, int32_t value);

private:
    void rfid_reader_detected(int64_t handle);

    std::shared_ptr<ReaderState> state_;
    ReaderUi ui_;
    StartCheck start_check_;
    std::shared_ptr<const MonotonicClock> mono_;
    std::set<int64_t> readers_;  // attachments seen with the reader's ids
    std::string buffer_;
    MonoInstant last_key_{};
};

// Full mode: key events are delivered; light mode: only arrival and removal.
void set_listening_mode(bool full);
bool listening_full();

// The listener thread runs detached for the life of the process.
struct ReaderListenerHandle {
    // Handler of the reader tile's settings button (tile id text).
    std::function<void(const std::string& tile_id)> settings_clicked;
};

// Starts the listener thread over the given source; without one it watches
// the input devices in `evdev_dir`. A listener that cannot start logs why.
ReaderListenerHandle start_keyboard_rfid_listener(ReaderUi ui, std::unique_ptr<KeyEventSource> source = {},
                                                  std::string evdev_dir = "/dev/input");

}  // namespace vurnal::device
