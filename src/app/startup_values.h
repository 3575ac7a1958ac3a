#pragma once
// Values start-up derives from the settings: the language to load, the
// automatic backup to queue and the date ranges of the events and reports pages.
#include "lang/language.h"
#include "settings/settings.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::app {

struct LanguageChoice {
    std::string code;
    int32_t index = 0;
    bool operator==(const LanguageChoice&) const = default;
};
// The stored language (lower case), else the detected one; the first listed
// language when it is not installed; "pl" when nothing is installed.
LanguageChoice choose_language(const std::string& stored, const std::optional<std::string>& detected,
                               const std::vector<LanguageEntry>& languages);

enum class AutoBackup { None, EveryStart, FirstStartToday };
AutoBackup auto_backup_due(const Settings& s, const std::string& local_date);

inline constexpr const char* kBackupReasonEveryStart = "automatyczna, przy uruchomieniu";
inline constexpr const char* kBackupReasonDaily = "automatyczna, pierwsze uruchomienie dzisiaj";

struct Date {
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    bool operator==(const Date&) const = default;
};

int32_t days_in_month(int32_t month, int32_t year);

// The one range the events and reports pages share.
struct DateRanges {
    Date from, to;
    std::optional<int32_t> report_device_type;  // only with a saved range
    bool operator==(const DateRanges&) const = default;
};
// The saved range (when `report_start_year` is set and both ends are calendar
// dates); else the previous month, and a logged warning for a saved range of
// impossible dates. A saved model code is passed on with any saved range.
DateRanges date_ranges(const Settings& s, const Date& today);

// Today's date of the UTC clock and the local date text "YYYY-MM-DD".
Date utc_date(std::chrono::system_clock::time_point now);
// The date of the machine's own zone.
Date local_date(std::chrono::system_clock::time_point now);
std::string local_date_text(std::chrono::system_clock::time_point now);

}  // namespace vurnal::app
