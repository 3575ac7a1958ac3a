#include "report/pairing.h"

#include <cstdio>

#include <spdlog/fmt/fmt.h>

#include "common/log.h"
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

    void close(CivilTime t) {
        auto& a = acts_.back();
        a.duration = t - open_since_;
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
    void run_typed(const std::vector<const db::Event*>& events, Date last_day);

private:
    int64_t worker_id_;
    const std::string& name_;
    const PairingLimits& limits_;
    CivilTime now_;
    WorkerReport acts_;
    CivilTime open_since_{};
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

void Pairing::run_typed(const std::vector<const db::Event*>& events, Date last_day) {
    enum class State { Idle, Work, Break, Remote };
    State state = State::Idle;
    for (const db::Event* ev : events) {
        if (ev->eventSource == "DELETED") {
            std::fputs(("Skipping deleted event: " + debug_event(*ev) + "\n").c_str(), stdout);
            continue;
        }
        const auto parsed = parse_occurred_at(ev->dateTime);
        if (!parsed) continue;
        const CivilTime t = round_to_minute(*parsed);
        const std::string_view m = ev->eventMarker;
        const bool start = m == "Start", brk = m == "Break", remote = m == "Remote", stop = m == "Stop";
        if (!start && !brk && !remote && !stop) continue;

        switch (state) {
        case State::Idle:
            if (start) {
                open(kKindWork, t, *ev);
                state = State::Work;
            } else if (brk) {
                open(kKindBreak, t, *ev);
                last().notes = kN1;
                state = State::Break;
            } else if (remote) {
                open(kKindRemote, t, *ev);
                last().notes = kN2;
                state = State::Remote;
            } else {
                append_error(t, *ev, kN3);
            }
            break;
        case State::Work:
            if (start) {
                auto& a = last();
                a.kind = std::string(kKindError);
                a.end = t;
                a.notes = date_of(t) == date_of(open_since_) ? kN4 : kN5;
                open(kKindWork, t, *ev);
            } else if (brk || remote) {
                close(t);
                open(brk ? kKindBreak : kKindRemote, t, *ev);
                state = brk ? State::Break : State::Remote;
            } else {
                close(t);
                max_check(last());
                state = State::Idle;
            }
            break;
        case State::Break:
            if (brk) {
                last().notes = kN6;
            } else if (start || remote) {
                close(t);
                break_check(last());
                open(start ? kKindWork : kKindRemote, t, *ev);
                state = start ? State::Work : State::Remote;
            } else {
                close(t);
                max_check(last());
                if (last().notes.empty()) break_check(last());
                state = State::Idle;
            }
            break;
        case State::Remote:
            if (remote) {
                last().notes = kN7;
            } else if (start || brk) {
                close(t);
                open(start ? kKindWork : kKindBreak, t, *ev);
                state = start ? State::Work : State::Break;
            } else {
                close(t);
                max_check(last());
                state = State::Idle;
            }
            break;
        }
    }
    if (state != State::Idle) {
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

WorkerReport pair_events(int64_t worker_id, const std::string& worker_name, std::span<const db::Event> events,
                         int32_t scheme, Date first_day, Date last_day, const PairingLimits& limits) {
    auto logger = log::get("report");
    logger->info("Device type: {}", scheme);
    const auto selected = select_report_events(events, worker_id, scheme, first_day, last_day);
    logger->info("Generating report for employee ID {}: found {} events", worker_id, selected.size());

    Pairing pairing(worker_id, worker_name, limits);
    if (scheme == kSchemeSimple)
        pairing.run_simple(selected);
    else if (scheme == kSchemeTyped)
        pairing.run_typed(selected, last_day);
    return pairing.take();
}

}  // namespace vurnal::report
