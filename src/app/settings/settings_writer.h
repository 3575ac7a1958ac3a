#pragma once
// settings.json written by a thread of its own, so that no change of a
// setting waits for the disk on the UI thread. The writer holds the latest
// record for the readers; a burst of changes becomes one write of the latest
// record (temporary file, flush, rename, as every save).
#include "common/channel.h"
#include "settings/settings.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vurnal::app {

class SettingsWriter {
public:
    // Called on the writer's thread with the error of a write that failed;
    // hand it to the UI through the posting helper.
    using FailureReport = std::function<void(std::string error)>;

    SettingsWriter(std::string path, Settings current, FailureReport on_failure);
    // Writes what is still queued, then joins.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // The record as the user last changed it.
    Settings current() const;
    // Takes the record as current and queues its write.
    void store(const Settings& s);
    // Writes what is still queued and ends the thread; later stores are
    // written at once, on the caller's thread.
    void flush();

private:
    const std::string path_;
    FailureReport on_failure_;
    mutable std::mutex mutex_;
    Settings current_;
    Sender<Settings> tx_;
    std::jthread thread_;
};

// The process-wide writer behind load_settings, save_settings and
// update_settings: started with the record in settings.json (the program
// starts it once its window can tell a failure), flushed and removed before
// the program ends. Without it those functions read and write the file
// directly.
void start_settings_writer(SettingsWriter::FailureReport on_failure);
void start_settings_writer_at(const std::string& path, SettingsWriter::FailureReport on_failure);
void stop_settings_writer();

}  // namespace vurnal::app
