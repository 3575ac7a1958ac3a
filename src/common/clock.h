#pragma once
// Wall clock behind an interface so that "now" and "today" can be set in tests.
#include <atomic>
#include <chrono>
#include <memory>

namespace vurnal {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

class TestClock final : public Clock {
public:
    explicit TestClock(TimePoint t = {}) : t_(t.time_since_epoch().count()) {}
    TimePoint now() const override { return TimePoint(TimePoint::duration(t_.load())); }
    void set(TimePoint t) { t_ = t.time_since_epoch().count(); }
    void advance(std::chrono::milliseconds d) { t_ += std::chrono::duration_cast<TimePoint::duration>(d).count(); }

private:
    std::atomic<TimePoint::rep> t_;
};

// The process clock; tests may replace it.
std::shared_ptr<const Clock> process_clock();
void set_process_clock(std::shared_ptr<const Clock> clock);

}  // namespace vurnal
