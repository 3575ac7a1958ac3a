#pragma once
// Values shared by the report engine: activities of a worker, the company texts,
// report options and the outcome of a report writer.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vurnal::report {

using Date = std::chrono::year_month_day;
// A naive civil date-time: the date and time written in an event, no time zone.
using CivilTime = std::chrono::local_seconds;
using Seconds = std::chrono::seconds;

inline constexpr std::string_view kKindWork = "Work";
inline constexpr std::string_view kKindBreak = "Break";
inline constexpr std::string_view kKindRemote = "Remote";
inline constexpr std::string_view kKindError = "Błąd";

struct ReportActivity {
    std::string worker_name;
    std::string card_token;
    std::string kind;  // Work, Break, Remote or Błąd
    std::string notes;
    Seconds duration{0};
    CivilTime start{};
    CivilTime end{};
    int64_t worker_id = 0;

    bool operator==(const ReportActivity&) const = default;
};

using WorkerReport = std::vector<ReportActivity>;

struct ReportCompany {
    std::string company_name;
    std::string company_addr;
    std::string company_addr2;
    std::string company_tin;
    std::string company_logo;  // path of the logo image, empty for none
};

struct PdfMargins {
    double left = 10;
    double right = 10;
    double top = 10;
    double bottom = 10;
};

// Report range and the counting settings of the summary report.
struct ReportOptions {
    Date date_from{};
    Date date_to{};
    bool count_break = false;
    bool count_remote = false;
    int32_t break_time = 0;  // minutes
    PdfMargins margins{};
};

// Outcome of a report writer: success when `message` is empty.
struct ReportResult {
    std::string message;
    std::string cause;  // the system's error behind `message`, when there is one

    bool ok() const { return message.empty(); }
    static ReportResult success() { return {}; }
    static ReportResult failure(std::string msg, std::string why = {}) { return {std::move(msg), std::move(why)}; }
};

// Opens a written report with the system's default program; never waits for it.
using FileOpener = std::function<void(const std::filesystem::path&)>;

// Production opener: asks the desktop services on the application thread.
FileOpener system_file_opener();

}  // namespace vurnal::report
