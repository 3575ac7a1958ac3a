#pragma once
// Small builders for events, activities and temporary folders.
#include <filesystem>
#include <string>

#include "db/records.h"
#include "report/report_types.h"

namespace vurnal::report::test {

Date ymd(int y, unsigned m, unsigned d);
// "2025-03-03 08:00:00" → civil time.
CivilTime at(const std::string& text);

db::Event event(int64_t id, int64_t worker, const std::string& when, const std::string& marker,
                int32_t model = 563, const std::string& source = "USB");

ReportActivity activity(const std::string& kind, const std::string& start, const std::string& end,
                        const std::string& notes = {}, const std::string& worker = "Jan Kowalski");

// A fresh folder removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& p);

// Sets the process-wide date format for the life of the object.
class DateFormatScope {
public:
    explicit DateFormatScope(int format);
    ~DateFormatScope();

private:
    int saved_;
};

}  // namespace vurnal::report::test

#include <memory>
#include <mutex>
#include <vector>

namespace spdlog::sinks {
template <typename Mutex> class ringbuffer_sink;
}

namespace vurnal::report::test {

// Collects the messages written to one logger target while it lives.
class LogCapture {
public:
    explicit LogCapture(const std::string& target);
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;

private:
    std::string target_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink<std::mutex>> sink_;
};

}  // namespace vurnal::report::test
