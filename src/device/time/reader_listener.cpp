/*
 * Turns the reader's key events into card ids and tracks one reader at a time. The listener thread
 * pulls notices from a key-event source, evdev unless one is injected, and feeds them to
 * ReaderListener. An arrival claims the shared ReaderState when no reader is tracked, refreshes
 * the tile and starts a detached format-check thread. A removal of the tracked reader releases the
 * state and drops to light mode. Keys are collected into ids only while the process-wide atomic
 * mode flag says full.
 */
#include "device/time/reader_listener.h"

#include <linux/input-event-codes.h>

#include <thread>

#include "common/log.h"
#include "device/time/evdev_source.h"
#include "device/time/reader_format.h"

namespace vurnal::device {

using namespace std::chrono;

namespace {
// Starts in light mode, so no key is collected until set_listening_mode(true) is called.
std::atomic<bool> g_full{false};
auto logger() { return log::get("keyboard_rfid"); }
}  // namespace

void set_listening_mode(bool full) { g_full.store(full); }
bool listening_full() { return g_full.load(); }

std::optional<char> reader_key_char(uint16_t code) {
    switch (code) {
    case KEY_1: case KEY_KP1: return '1';
    case KEY_2: case KEY_KP2: return '2';
    case KEY_3: case KEY_KP3: return '3';
    case KEY_4: case KEY_KP4: return '4';
    case KEY_5: case KEY_KP5: return '5';
    case KEY_6: case KEY_KP6: return '6';
    case KEY_7: case KEY_KP7: return '7';
    case KEY_8: case KEY_KP8: return '8';
    case KEY_9: case KEY_KP9: return '9';
    case KEY_0: case KEY_KP0: return '0';
    case KEY_A: return 'A';
    case KEY_B: return 'B';
    case KEY_C: return 'C';
    case KEY_D: return 'D';
    case KEY_E: return 'E';
    case KEY_F: return 'F';
    default: return std::nullopt;
    }
}

ReaderListener::ReaderListener(std::shared_ptr<ReaderState> state, ReaderUi ui, StartCheck start_check,
                               std::shared_ptr<const MonotonicClock> mono)
    : state_(std::move(state)), ui_(std::move(ui)), start_check_(std::move(start_check)),
      mono_(mono ? std::move(mono) : process_mono_clock()), last_key_(mono_->now()) {}

void ReaderListener::handle(const ReaderInput& in) {
    switch (in.kind) {
    case ReaderInput::Kind::Arrival: on_arrival(in.handle, in.name, in.at_start); break;
    case ReaderInput::Kind::Removal: on_removal(in.handle); break;
    case ReaderInput::Kind::Key: on_key(in.handle, in.code, in.value); break;
    }
}

void ReaderListener::on_arrival(int64_t handle, const std::string& name, bool at_start) {
    // Every matching attachment is remembered, even one ignored below, so on_key can reject keys
    // from other devices.
    readers_.insert(handle);
    if (at_start)
        logger()->info("[keyboard_rfid] Już podłączone przy starcie, pasujące do VID/PID (uchwyt {}): {}", handle, name);
    else
        logger()->info("[keyboard_rfid] Podłączenie pasujące do VID/PID (uchwyt {}): {}", handle, name);
    rfid_reader_detected(handle);
}

void ReaderListener::rfid_reader_detected(int64_t handle) {
    {
        // The check and the claim happen under one lock, so no other user of the state can see a
        // half-claimed reader.
        std::lock_guard lock(state_->mutex);
        if (state_->tracked) {
            logger()->info(
                "[keyboard_rfid] Wykryto kolejny czytnik RFID (klawiatura), ale obsługujemy tylko jeden naraz — "
                "ignoruję.");
            return;
        }
        state_->tracked = true;
        state_->handle = handle;
        state_->path.reset();
        // A new reader starts accepted and Connecting, with no configuration path yet.
        state_->accepted = true;
        state_->status = ReaderStatus::Connecting;
    }
    // The tile is refreshed only after the lock is released, because reader_tile_of locks the same
    // non-recursive mutex.
    rfid_update_tile(ui_, *state_);
    logger()->info("[keyboard_rfid] Wykryto czytnik RFID (klawiatura) — sprawdzam format wyjścia w tle.");
    // Only a newly tracked reader gets a check; the ignored second reader returned above.
    if (start_check_) start_check_(handle);
}

void ReaderListener::on_removal(int64_t handle) {
    bool was_tracked = false;
    {
        std::lock_guard lock(state_->mutex);
        // Only the tracked reader's removal releases the state; status and accepted stay as they
        // were, and reader_tile_of hides them while untracked.
        if (state_->is_current(handle)) {
            state_->tracked = false;
            state_->path.reset();
            was_tracked = true;
        }
    }
    readers_.erase(handle);
    if (!was_tracked) return;
    // Dropping to light mode stops key collection until full mode is set again.
    set_listening_mode(false);
    logger()->info("[keyboard_rfid] Czytnik RFID (klawiatura) odłączony — usuwam kafelek.");
    rfid_update_tile(ui_, *state_);
}

void ReaderListener::on_key(int64_t handle, uint16_t code, int32_t value) {
    // Auto-repeat (value 2) counts like a press.
    if (value == 0) return;  // releases are not counted
    if (!listening_full()) return;
    if (!readers_.contains(handle)) return;
    {
        std::lock_guard lock(state_->mutex);
        // While a reader is tracked, only its keys count, and only while it is accepted; with none
        // tracked, any remembered attachment passes.
        if (state_->tracked && !(state_->handle == handle && state_->accepted)) return;
    }
    const MonoInstant now = mono_->now();
    // A gap of more than one second starts a new id. For example, with keys at 0.0 s and 1.5 s,
    // the first character is dropped before the second is added.
    if (now - last_key_ > seconds(1)) buffer_.clear();
    last_key_ = now;
    const auto c = reader_key_char(code);
    // Any other key, Enter for example, discards the partial input.
    if (!c) {
        buffer_.clear();
        return;
    }
    buffer_.push_back(*c);
    // Ten characters complete an id, and the buffer then starts over whether or not rfid_card_read
    // accepts the id.
    if (buffer_.size() == 10) {
        const std::string id = std::move(buffer_);
        // Clearing after the move leaves the moved-from string known to be empty.
        buffer_.clear();
        rfid_card_read(ui_, id);
    }
}

namespace {

// The listener thread: the reader's notices until the source closes, or the
// reason it could not start.
Status rfid_listener_thread(const std::shared_ptr<ReaderState>& state, const ReaderUi& ui,
                            const std::shared_ptr<ReaderHid>& hid, std::unique_ptr<KeyEventSource> source,
                            const std::string& evdev_dir) {
    // Without an injected source, the evdev directory is opened; if that fails, the thread ends
    // with its error.
    if (!source) {
        auto evdev = open_evdev_reader_source(evdev_dir);
        if (!evdev) return Error{evdev.error()};
        source = std::move(evdev.value());
    }
    // Each check runs on its own detached thread with its own ReaderFormatService, so the loop
    // keeps reading notices while a check blocks.
    ReaderListener listener(state, ui, [state, ui, hid](int64_t handle) {
        std::thread([state, ui, hid, handle] { ReaderFormatService(state, ui, hid).rfid_check_reader_format(handle); })
            .detach();
    });
    logger()->info("Czytnik RFID (klawiatura) nasłuchuje (VID FFFF / PID 0035).");
    while (auto in = source->next()) listener.handle(*in);
    // Reached once next() returns nullopt, after the source has closed.
    return ok_status();
}

}  // namespace

ReaderListenerHandle start_keyboard_rfid_listener(ReaderUi ui, std::unique_ptr<KeyEventSource> source,
                                                  std::string evdev_dir) {
    auto state = std::make_shared<ReaderState>();
    auto hid = make_hidapi_reader_hid();
    ReaderListenerHandle h;
    // Each click starts a detached thread, so the caller is never blocked by the reconfiguration.
    h.settings_clicked = [state, ui, hid](const std::string& id) {
        std::thread([state, ui, hid, id] { ReaderFormatService(state, ui, hid).rfid_reconfigure_button(id); }).detach();
    };
    // The source moves into the thread; the returned handle shares only state, ui and hid with it.
    std::thread([state, ui, hid, source = std::move(source), dir = std::move(evdev_dir)]() mutable {
        const Status run = rfid_listener_thread(state, ui, hid, std::move(source), dir);
        if (!run) logger()->error("Czytnik RFID (klawiatura) nie wystartował: {}", run.error());
    }).detach();
    return h;
}

}  // namespace vurnal::device
