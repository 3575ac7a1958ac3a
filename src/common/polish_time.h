#pragma once
// Polish civil time computed by the program itself: UTC+1 in winter, UTC+2 in
// summer, changes on the last Sundays of March and October at 01:00 UTC. The
// machine's time zone is never consulted. The recorder clocks and the report
// durations both use these rules.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::civil {

// A UTC instant with nanosecond resolution.
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;
using UtcSeconds = std::chrono::sys_seconds;
// A civil date-time without zone, whole seconds (what a recorder clock holds).
using CivilTime = std::chrono::local_seconds;

std::chrono::year_month_day last_sunday_of_month(int year, unsigned month);

// +1 h or +2 h.
std::chrono::hours local_utc_offset(UtcTime instant);

CivilTime utc_to_civil(UtcTime instant);
std::optional<UtcSeconds> civil_to_utc(CivilTime civil, std::chrono::hours offset);
// The instants a civil time can denote: +1 h first, then +2 h (0, 1 or 2 entries).
std::vector<UtcSeconds> civil_to_utc_candidates(CivilTime civil);

// The one instant a stored wall-clock time stands for when a duration is
// measured. A time of the repeated autumn hour (02:00–02:59:59 on the last
// Sunday of October) is taken at its first occurrence, in summer time (UTC+2).
// A time of the skipped spring hour (02:00–02:59:59 on the last Sunday of
// March) is taken as the moment of the change (03:00 summer time). Later wall
// times never give earlier instants, so a period never gets a negative length.
UtcSeconds civil_instant(CivilTime civil);
// The time that passed from `from` to `to`, both wall-clock times.
std::chrono::seconds civil_elapsed(CivilTime from, CivilTime to);

// Builds a civil date-time from its parts (no validation).
CivilTime make_civil(int year, unsigned month, unsigned day, int hour, int minute, int second);
UtcSeconds make_utc(int year, unsigned month, unsigned day, int hour, int minute, int second);

// "YYYY-MM-DD HH:MM:SS" (tests and logs).
std::string civil_text(CivilTime civil);

}  // namespace vurnal::civil
