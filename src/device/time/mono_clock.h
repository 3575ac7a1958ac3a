/*
 * Puts monotonic time behind MonotonicClock so callers can be given a real steady clock or a
 * TestMonotonicClock whose time is set and advanced by hand.
 */
#pragma once
// Monotonic clock behind an interface; tests move it by hand.
#include <atomic>
#include <chrono>
#include <memory>

namespace vurnal::device {

using MonoInstant = std::chrono::steady_clock::time_point;

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual MonoInstant now() const = 0;
};

class SteadyMonotonicClock final : public MonotonicClock {
public:
    MonoInstant now() const override { return std::chrono::steady_clock::now(); }
};

class TestMonotonicClock final : public MonotonicClock {
public:
    // The default start is 1000 hours past the clock epoch rather than the epoch itself.
    explicit TestMonotonicClock(MonoInstant t = MonoInstant(std::chrono::hours(1000)))
        : t_(t.time_since_epoch().count()) {}
    MonoInstant now() const override { return MonoInstant(MonoInstant::duration(t_.load())); }
    void set(MonoInstant t) { t_ = t.time_since_epoch().count(); }
    void advance(std::chrono::nanoseconds d) {
        // The step is converted to the clock's tick unit, dropping any finer part.
        t_ += std::chrono::duration_cast<MonoInstant::duration>(d).count();
    }

private:
    // The time is kept as a raw tick count in an atomic, so set, advance and now may run on
    // different threads.
    std::atomic<MonoInstant::rep> t_;
};

// The process monotonic clock; tests may replace it.
std::shared_ptr<const MonotonicClock> process_mono_clock();
void set_process_mono_clock(std::shared_ptr<const MonotonicClock> clock);

}  // namespace vurnal::device
