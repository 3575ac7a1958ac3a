#include "report/pairing.h"

#include <algorithm>
#include <cstdio>

#include <spdlog/fmt/fmt.h>

#include "common/log.h"
#include "common/polish_time.h"
#include "report/civil_time.h"
#include "report/event_filter.h"

namespace vurnal::report {
namespace {

constexpr const char* kN1 = "Błąd: Przerwa bez poprzedzającego Start";
constexpr const char* kN2 = "Błąd: Zdalny bez poprzedzającego Start";
constexpr const char* kN3 = "Błąd: Stop bez poprzedzającego Start";
constexpr const char* kN4 = "Błąd:podwójny Start";
constexpr const char* kN5 = "Błąd: brak Stop przed kolejnym Start";
constexpr const char* kN6 = "Błąd: podwójna Przerwa";
constexpr const char* kN7 = "Błąd: podwójne wyjście na pracę Zdalną";
constexpr const char* kN8 = "Błąd: przekroczono maksymalny czas pracy bez przerwy";
constexpr const char* kN9 = "Błąd: brak Stop (sesja niezamknięta)";
constexpr const char* kMissingStop = "Brak STOP";

// The typed scheme's reads of the day before the range, of the range and of
// the stretch after it, each in time order.
struct TypedEvents {
    std::vector<const db::Event*> before, in_range, after;
};

class Pairing {
public:
    Pairing(int64_t worker_id, const std::string& name, const PairingLimits& limits)
        : worker_id_(worker_id), name_(name), limits_(limits), now_(limits.now ? *limits.now : civil_now()) {}

    WorkerReport take() { return std::move(acts_); }

    void open(std::string_view kind, CivilTime t, const db::Event& ev) {
        ReportActivity a;
        a.worker_name = name_;
        a.card_token = ev.temp_tag;
        a.kind = std::string(kind);
        a.start = t;
        a.end = now_;
        a.worker_id = worker_id_;
        acts_.push_back(std::move(a));
        open_since_ = t;
    }

    // Durations are the time that passed between the two wall-clock times in
    // Polish civil time, so a night across a clock change counts its real hours.
    void close(CivilTime t) {
        auto& a = acts_.back();
        a.duration = civil::civil_elapsed(open_since_, t);
        a.end = t;
        open_since_ = t;
    }

    ReportActivity& last() { return acts_.back(); }
    CivilTime open_since() const { return open_since_; }

    void break_check(ReportActivity& a) const {
        if (a.kind != kKindBreak || limits_.break_warning_minutes <= 0) return;
        const int64_t minutes = a.duration.count() / 60;
        if (minutes > limits_.break_warning_minutes)
            a.notes = fmt::format("Ostrzeżenie: czas przerwy przekroczył {}min", minutes);
    }

    void max_check(ReportActivity& a) const {
        if (a.duration > limits_.max_work_without_break) a.notes = kN8;
    }

    void append_error(CivilTime t, const db::Event& ev, const char* note) {
        open(kKindError, t, ev);
        acts_.back().end = t;
        acts_.back().notes = note;
    }

    void run_simple(const std::vector<const db::Event*>& events);
    void run_typed(const TypedEvents& events, CivilTime range_start, CivilTime range_end, Seconds reach,
                   Date last_day);

private:
    enum class State { Idle, Work, Break, Remote };
    void typed_event(const db::Event& ev, CivilTime t);

    int64_t worker_id_;
    const std::string& name_;
    const PairingLimits& limits_;
    CivilTime now_;
    WorkerReport acts_;
    CivilTime open_since_{};
    State state_ = State::Idle;
};

void Pairing::run_simple(const std::vector<const db::Event*>& events) {
    bool is_open = false;
    for (const db::Event* ev : events) {
        if (ev->eventSource == "DELETED") continue;
        const auto t = parse_occurred_at(ev->dateTime);
        if (!t) continue;
        if (!is_open) {
            open(kKindWork, *t, *ev);
            is_open = true;
        } else if (date_of(*t) == date_of(open_since_)) {
            close(*t);
            is_open = false;
        } else {
            // A read missing on the day: the period is an error entry up to the
            // day's end and credits no time.
            auto& a = acts_.back();
            a.kind = std::string(kKindError);
            a.end = at_midnight(date_of(open_since_)) + std::chrono::seconds{86399};
            a.duration = Seconds{0};
            a.notes = kMissingStop;
            open(kKindWork, *t, *ev);
        }
    }
}

CivilTime round_to_minute(CivilTime t) {
    const auto minute = std::chrono::floor<std::chrono::minutes>(t);
    return (t - minute) >= std::chrono::seconds{30} ? minute + std::chrono::minutes{1} : CivilTime{minute};
}

// One card read of the typed scheme at its rounded time `t`.
void Pairing::typed_event(const db::Event& ev, CivilTime t) {
    const std::string_view m = ev.eventMarker;
    const bool start = m == "Start", brk = m == "Break", remote = m == "Remote";
    switch (state_) {
    case State::Idle:
        if (start) {
            open(kKindWork, t, ev);
            state_ = State::Work;
        } else if (brk) {
            open(kKindBreak, t, ev);
            last().notes = kN1;
            state_ = State::Break;
        } else if (remote) {
            open(kKindRemote, t, ev);
            last().notes = kN2;
            state_ = State::Remote;
        } else {
            append_error(t, ev, kN3);
        }
        break;
    case State::Work:
        if (start) {
            auto& a = last();
            a.kind = std::string(kKindError);
            a.end = t;
            a.notes = date_of(t) == date_of(open_since_) ? kN4 : kN5;
            open(kKindWork, t, ev);
        } else if (brk || remote) {
            close(t);
            open(brk ? kKindBreak : kKindRemote, t, ev);
            state_ = brk ? State::Break : State::Remote;
        } else {
            close(t);
            max_check(last());
            state_ = State::Idle;
        }
        break;
    case State::Break:
        if (brk) {
            last().notes = kN6;
        } else if (start || remote) {
            close(t);
            break_check(last());
            open(start ? kKindWork : kKindRemote, t, ev);
            state_ = start ? State::Work : State::Remote;
        } else {
            close(t);
            max_check(last());
            if (last().notes.empty()) break_check(last());
            state_ = State::Idle;
        }
        break;
    case State::Remote:
        if (remote) {
            last().notes = kN7;
        } else if (start || brk) {
            close(t);
            open(start ? kKindWork : kKindBreak, t, ev);
            state_ = start ? State::Work : State::Break;
        } else {
            close(t);
            max_check(last());
            state_ = State::Idle;
        }
        break;
    }
}

// The card reads of the typed scheme that move the state, with their stored
// and rounded times; deleted reads are reported on standard output.
struct TypedRead {
    const db::Event* ev;
    CivilTime stored;
    CivilTime t;
};

std::optional<TypedRead> typed_read(const db::Event* ev, bool in_range) {
    if (ev->eventSource == "DELETED") {
        if (in_range) std::fputs(("Skipping deleted event: " + debug_event(*ev) + "\n").c_str(), stdout);
        return std::nullopt;
    }
    const auto parsed = parse_occurred_at(ev->dateTime);
    if (!parsed) return std::nullopt;
    const std::string_view m = ev->eventMarker;
    if (m != "Start" && m != "Break" && m != "Remote" && m != "Stop") return std::nullopt;
    return TypedRead{ev, *parsed, round_to_minute(*parsed)};
}

// Typed scheme. A period belongs to the day it starts, and the report of that
// day counts it whole:
// - the state at the range's start comes from the day before the range; a
//   period open then is the previous report's, so the read that closes it is
//   neither counted nor flagged here when it comes within `reach` of the
//   range's start (later reads start from Idle, as the previous report left
//   the period open);
// - a period still open at the range's end whose last read lies on the range's
//   last day is closed by the worker's next reads within `reach` after the
//   range, as if the range went on; what those reads open is the next report's.
// Both reports thus draw the same line. The simple scheme pairs each day alone.
void Pairing::run_typed(const TypedEvents& ev, CivilTime range_start, CivilTime range_end, Seconds reach,
                        Date last_day) {
    for (const db::Event* e : ev.before)
        if (auto r = typed_read(e, false)) typed_event(*r->ev, r->t);
    // At most the open period of the day before is carried in, as the first
    // record; it is dropped once the range's reads have closed it.
    bool carried = state_ != State::Idle;
    if (carried) {
        ReportActivity open_one = std::move(acts_.back());
        acts_.clear();
        acts_.push_back(std::move(open_one));
    } else {
        acts_.clear();
    }
    std::optional<Date> last_read_day;
    for (const db::Event* e : ev.in_range) {
        const auto r = typed_read(e, true);
        if (!r) continue;
        if (carried && r->stored >= range_start + reach) {
            acts_.clear();  // left open by the previous report: not closed by this read
            state_ = State::Idle;
            carried = false;
        }
        typed_event(*r->ev, r->t);
        if (carried && (acts_.size() > 1 || state_ == State::Idle)) {
            acts_.erase(acts_.begin());
            carried = false;
        }
        last_read_day = date_of(r->stored);
    }
    if (carried) {
        acts_.clear();
        state_ = State::Idle;
    }
    if (state_ != State::Idle && last_read_day == last_day) {
        for (const db::Event* e : ev.after) {
            const auto r = typed_read(e, false);
            if (!r) continue;
            if (r->stored >= range_end + reach) break;
            const size_t count = acts_.size();
            typed_event(*r->ev, r->t);
            if (acts_.size() > count) {
                acts_.resize(count);  // what the read opened is the next report's
                state_ = State::Idle;
            }
            if (state_ == State::Idle) break;  // else a repeated Break or Remote, flagged
        }
    }
    if (state_ != State::Idle) {
        last().end = at_midnight(last_day);
        last().notes = kN9;
    }
}

std::string opt_text(const std::optional<int64_t>& v) { return v ? fmt::format("Some({})", *v) : "None"; }

}  // namespace

std::string debug_event(const db::Event& ev) {
    return fmt::format(
        "Event {{ tagID: {}, id: {}, workerID: {}, temp_workerName: \"{}\", temp_tag: \"{}\", temp_device_model: {}, "
        "temp_device_connection: {}, temp_device_alias: \"{}\", eventType: \"{}\", eventMarker: \"{}\", dateTime: "
        "\"{}\", eventSource: \"{}\" }}",
        opt_text(ev.tagID), ev.id, opt_text(ev.workerID), ev.temp_workerName, ev.temp_tag, ev.temp_device_model,
        ev.temp_device_connection, ev.temp_device_alias, ev.eventType, ev.eventMarker, ev.dateTime, ev.eventSource);
}

Seconds look_past_reach(const PairingLimits& limits) {
    const Seconds day{86400};
    const Seconds longest = limits.max_work_without_break;
    return longest > Seconds{0} && longest < day ? longest : day;
}

WorkerReport pair_events(int64_t worker_id, const std::string& worker_name, std::span<const db::Event> events,
                         int32_t scheme, Date first_day, Date last_day, const PairingLimits& limits) {
    auto logger = log::get("report");
    logger->info("Device type: {}", scheme);
    const CivilTime range_start = at_midnight(first_day);
    const CivilTime range_end = at_midnight(last_day) + std::chrono::days{1};
    Pairing pairing(worker_id, worker_name, limits);
    if (scheme != kSchemeTyped) {
        const auto selected = select_report_events(events, worker_id, scheme, range_start, range_end);
        logger->info("Generating report for employee ID {}: found {} events", worker_id, selected.size());
        if (scheme == kSchemeSimple) pairing.run_simple(selected);
        return pairing.take();
    }
    const Seconds reach = look_past_reach(limits);
    const auto selected =
        select_report_events(events, worker_id, scheme, range_start - std::chrono::days{1}, range_end + reach);
    const auto first = std::lower_bound(selected.begin(), selected.end(), range_start, [](const db::Event* e, CivilTime t) {
        return *parse_occurred_at(e->dateTime) < t;
    });
    const auto after = std::lower_bound(first, selected.end(), range_end, [](const db::Event* e, CivilTime t) {
        return *parse_occurred_at(e->dateTime) < t;
    });
    TypedEvents split{{selected.begin(), first}, {first, after}, {after, selected.end()}};
    logger->info("Generating report for employee ID {}: found {} events", worker_id, split.in_range.size());
    pairing.run_typed(split, range_start, range_end, reach, last_day);
    return pairing.take();
}

}  // namespace vurnal::report
