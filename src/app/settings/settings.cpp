/*
 * Loads and saves the settings record, either through one process-wide SettingsWriter when it has
 * been started, or directly on settings.json. The writer's shared_ptr is guarded by writer_mutex.
 * Callers copy it out under the lock and use their copy without the lock, so a stop or restart
 * cannot destroy a writer a caller still holds. load_settings and save_settings try the writer
 * first and fall back to the file. update_settings serialises load, change and save.
 */
#include "settings/settings.h"
#include "settings/settings_writer.h"

#include "app_paths.h"
#include "common/file_sync.h"
#include "common/json_reader.h"
#include "common/log.h"
#include "lang/language.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>

namespace vurnal::app {

std::string default_work_time() { return "8"; }
std::string default_report_format() { return "xlsx"; }

Settings settings_default_for(const std::optional<std::string>& detected_language) {
    Settings s;
    s.language = detected_language.value_or("pl");
    // Language codes "pl", "cs" and "sk" get date format 0 and every other code gets 1. For
    // example, "de" gives 1, and no detected language gives "pl" and so 0.
    s.date_format = (s.language == "pl" || s.language == "cs" || s.language == "sk") ? 0 : 1;
    s.work_time = default_work_time();
    s.last_report_format = default_report_format();
    return s;
}

Settings settings_default() { return settings_default_for(detect_system_language()); }

std::optional<std::string> settings_path() {
    auto dir = app_folder();
    if (!dir) return std::nullopt;
    return *dir + "/settings.json";
}

Settings load_settings_from(const std::string& path, const std::function<Settings()>& defaults) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unopenable file, such as on a first start, yields the defaults without any log
    // entry.
    if (!in.is_open()) return defaults();
    std::ostringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    auto log = vurnal::log::get();
    // A read error is only logged; the text read so far still goes on to be checked and parsed.
    if (in.bad()) {
        log->error("Błąd odczytu settings.json: {}", std::strerror(errno));
    }
    if (!json::valid_utf8(text)) {
        log->error("Błąd odczytu settings.json: {}", "stream did not contain valid UTF-8");
        // Cleared so that no part of a text with invalid UTF-8 is taken as settings.
        text.clear();
    }
    auto parsed = parse_settings(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        log->error("Błąd parsowania settings.json: {}", *err);
        return defaults();
    }
    return std::get<Settings>(parsed);
}

namespace {
// The running writer, when the program has started one.
std::mutex writer_mutex;
std::shared_ptr<SettingsWriter> writer;

std::shared_ptr<SettingsWriter> running_writer() {
    std::lock_guard lock(writer_mutex);
    return writer;
}
}  // namespace

void start_settings_writer_at(const std::string& path, SettingsWriter::FailureReport on_failure) {
    // The new writer starts from the record now in the file. The old writer is swapped out under
    // the lock but flushed outside it, so its last write never holds writer_mutex.
    auto w = std::make_shared<SettingsWriter>(path, load_settings_from(path, [] { return settings_default(); }),
                                              std::move(on_failure));
    std::shared_ptr<SettingsWriter> old;
    {
        std::lock_guard lock(writer_mutex);
        old = std::exchange(writer, std::move(w));
    }
    if (old) old->flush();
}

void start_settings_writer(SettingsWriter::FailureReport on_failure) {
    if (auto path = settings_path()) start_settings_writer_at(*path, std::move(on_failure));
}

void stop_settings_writer() {
    std::shared_ptr<SettingsWriter> old;
    {
        std::lock_guard lock(writer_mutex);
        old = std::exchange(writer, nullptr);
    }
    if (old) old->flush();
}

Settings load_settings() {
    // A running writer's in-memory record is returned, so a save that is still queued is already
    // visible to readers.
    if (auto w = running_writer()) return w->current();
    auto path = settings_path();
    // Without a settings path, the defaults are returned rather than any file being read.
    if (!path) return settings_default();
    return load_settings_from(*path, [] { return settings_default(); });
}

std::optional<std::string> save_settings_to(const std::string& path, const Settings& s) {
    auto text = settings_to_json(s);
    if (text.index() == 1) return std::get<1>(text);
    return write_whole_file(path, std::get<0>(text));
}

std::optional<std::string> save_settings(const Settings& s) {
    if (auto w = running_writer()) {
        w->store(s);
        // Success here only means the record was handed to the writer; a later write failure goes
        // to its FailureReport.
        return std::nullopt;
    }
    auto path = settings_path();
    if (!path) return std::string("Failed to get document directory");
    return save_settings_to(*path, s);
}

std::optional<std::string> update_settings(const std::function<void(Settings&)>& change) {
    // A function-local static gives one lock for all callers in the process, held across the load,
    // the change and the save.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Settings s = load_settings();
    change(s);
    return save_settings(s);
}

}  // namespace vurnal::app
