/*
 * Builders and helpers for the report tests. at() and event() both take "YYYY-MM-DD HH:MM:SS", put
 * a 'T' in place of the space and add 'Z', so test times and stored event times share one form
 * that parse_occurred_at reads. TempDir, DateFormatScope and LogCapture each set something up in
 * the constructor and undo it in the destructor: a temporary folder, the process-wide date format,
 * and an extra sink on a logger. Each lasts exactly as long as the object.
 */
#include "report_fixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/process_values.h"
#include "report/civil_time.h"

namespace vurnal::report::test {

Date ymd(int y, unsigned m, unsigned d) { return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}}; }

CivilTime at(const std::string& text) {
    std::string iso = text;
    // Index 10 is the space between the date and the time in the expected 19-character form.
    iso[10] = 'T';
    return *parse_occurred_at(iso + "Z");
}

db::Event event(int64_t id, int64_t worker, const std::string& when, const std::string& marker, int32_t model,
                const std::string& source) {
    db::Event ev;
    ev.id = id;
    // The ids follow from the worker: worker 7 gets tagID 107 and tag "TAG7".
    ev.tagID = 100 + worker;
    ev.workerID = worker;
    ev.temp_workerName = "Jan Kowalski";
    ev.temp_tag = "TAG" + std::to_string(worker);
    ev.temp_device_model = model;
    ev.eventType = "RFID";
    ev.eventMarker = marker;
    std::string iso = when;
    // Only the 19-character local form is rewritten; any other text is stored as given, so a test
    // can pass a stamp already in its final form.
    if (iso.size() == 19) {
        iso[10] = 'T';
        iso += "Z";
    }
    ev.dateTime = iso;
    ev.eventSource = source;
    return ev;
}

ReportActivity activity(const std::string& kind, const std::string& start, const std::string& end,
                        const std::string& notes, const std::string& worker) {
    ReportActivity a;
    a.worker_name = worker;
    a.kind = kind;
    a.start = at(start);
    a.end = at(end);
    // Duration is end minus start on the parsed times, so an end before the start gives a negative
    // duration.
    a.duration = a.end - a.start;
    a.notes = notes;
    a.worker_id = 1;
    return a;
}

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX with a unique suffix and creates the folder.
    std::string templ = (std::filesystem::temp_directory_path() / "vurnal-report-XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The old value is read before it is overwritten, so nested scopes restore their values in reverse
// order as they end.
DateFormatScope::DateFormatScope(int format) : saved_(process_values().date_format.load()) {
    process_values().date_format = format;
}
DateFormatScope::~DateFormatScope() { process_values().date_format = saved_; }

}  // namespace vurnal::report::test

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>

#include "common/log.h"

namespace vurnal::report::test {

LogCapture::LogCapture(const std::string& target)
    : target_(target), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000)) {
    // "%v" keeps only the message text, so lines can be compared without the time and level
    // prefix.
    sink_->set_pattern("%v");
    log::get(target_)->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = log::get(target_)->sinks();
    // Removes only this capture's sink and leaves the logger's other sinks in place.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

// The ring buffer keeps the last 1000 formatted messages; older ones are dropped.
std::vector<std::string> LogCapture::lines() const { return sink_->last_formatted(); }

bool LogCapture::contains(const std::string& text) const {
    for (auto line : lines()) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line == text) return true;
    }
    return false;
}

}  // namespace vurnal::report::test
