/*
 * Implements SettingsWriter. The constructor opens a channel and starts a thread that receives
 * records and writes each one to path_. current_ and the sender are guarded by mutex_. flush
 * resets the sender under that lock, which lets the receive loop finish, then joins the thread.
 */
#include "settings/settings_writer.h"

#include "common/log.h"

#include <memory>

namespace vurnal::app {

SettingsWriter::SettingsWriter(std::string path, Settings current, FailureReport on_failure)
    : path_(std::move(path)), on_failure_(std::move(on_failure)), current_(std::move(current)) {
    auto [tx, rx] = make_channel<Settings>();
    tx_ = std::move(tx);
    // The thread captures this, so it must end before members go away; the destructor's flush
    // joins it first.
    thread_ = std::jthread([this, rx = std::move(rx)]() mutable {
        while (auto next = rx.recv()) {
            // Only the latest of the records queued meanwhile is written.
            while (auto later = rx.try_recv()) next = std::move(later);
            // A failed write is logged and passed to on_failure_ on this thread; the loop then
            // goes on to the next record.
            if (auto err = save_settings_to(path_, *next)) {
                vurnal::log::get()->error("Błąd zapisu ustawień: {}", *err);
                if (on_failure_) on_failure_(*err);
            }
        }
    });
}

SettingsWriter::~SettingsWriter() { flush(); }

Settings SettingsWriter::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void SettingsWriter::store(const Settings& s) {
    std::lock_guard lock(mutex_);
    current_ = s;
    if (tx_.valid() && !tx_.send(s)) return;
    // The thread has ended: written here.
    if (auto err = save_settings_to(path_, s)) {
        vurnal::log::get()->error("Błąd zapisu ustawień: {}", *err);
        if (on_failure_) on_failure_(*err);
    }
}

void SettingsWriter::flush() {
    {
        std::lock_guard lock(mutex_);
        // Reset under mutex_ so no concurrent store uses the sender while it is dropped.
        tx_.reset();
    }
    // Joined outside the lock, so current() can still answer while the last queued write finishes.
    if (thread_.joinable()) thread_.join();
}

}  // namespace vurnal::app
