/*
 * Derives export names and limits from plain inputs: the work-time setting, a date text with a
 * two-digit year, worker names made usable in file names, and per-worker target paths.
 * separate_report_targets builds on single_report_name, which joins safe_name_part and range_text,
 * and numbers clashing names within one call.
 */
#include "report/export_names.h"

#include <QString>

#include <charconv>
#include <limits>
#include <set>

#include <spdlog/fmt/fmt.h>

#include "report/text_forms.h"

namespace vurnal::report {

Seconds max_work_without_break_from_setting(std::string_view work_time) {
    constexpr Seconds kDefault{86400};
    // Trimming through QString removes Unicode white space too, not only ASCII blanks.
    const std::string trimmed =
        QString::fromUtf8(work_time.data(), qsizetype(work_time.size())).trimmed().toStdString();
    std::string_view number = trimmed;
    // Only an hour count with its unit sets a limit: digits alone ("8", the
    // default) leave the 24 hours.
    if (number.empty() || number.back() != 'h') return kDefault;
    number.remove_suffix(1);
    const bool plus = !number.empty() && number.front() == '+';
    // from_chars does not accept "+", so one is stripped here; "+-2h" is then refused as a second
    // sign.
    if (plus) number.remove_prefix(1);
    if (number.empty() || number == "-" || (plus && number.front() == '-')) return kDefault;
    int64_t hours = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), hours);
    if (ec != std::errc{} || ptr != number.data() + number.size()) return kDefault;
    // Keeps hours times 3600 inside int64; for example " 6h " gives 21600 seconds.
    if (hours > std::numeric_limits<int64_t>::max() / 3600 || hours < std::numeric_limits<int64_t>::min() / 3600)
        return kDefault;
    return Seconds{hours * 3600};
}

std::string range_text(Date d) {
    // The year modulo 100 is brought into 0 to 99 even for negative years; 2025-03-01 gives
    // "250301".
    return fmt::format("{:02}{:02}{:02}", ((int(d.year()) % 100) + 100) % 100, unsigned(d.month()), unsigned(d.day()));
}

std::string safe_name_part(std::string_view worker_name) {
    std::string out;
    out.reserve(worker_name.size());
    for (char c : worker_name) {
        if (c == ' ') continue;
        const auto u = static_cast<unsigned char>(c);
        // Path separators and control bytes become "_"; bytes from 0x80 up are kept, so UTF-8
        // names pass through.
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
        // Each ".." becomes "_", taken from the left.
        if (c == '.' && !out.empty() && out.back() == '.') out.back() = '_';
        else out.push_back(c);
    }
    // Only the first character is checked: ".hidden" gives "_hidden", and "a...b" gives "a_.b".
    if (!out.empty() && out.front() == '.') out.front() = '_';
    return out;
}

std::string single_report_name(std::string_view worker_name, Date from, Date to) {
    return safe_name_part(worker_name) + "_" + range_text(from) + "_" + range_text(to);
}

std::string combined_report_name(Date from, Date to) {
    return "raport_zbiorczy_" + range_text(from) + "_" + range_text(to);
}

std::string separate_report_name(Date from, Date to) { return "raport_" + range_text(from) + "_" + range_text(to); }

std::vector<std::string> selected_worker_names(const std::vector<int32_t>& flags,
                                               const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] == 1) out.push_back(i < names.size() ? names[i] : std::string());
    return out;
}

std::vector<std::filesystem::path> separate_report_targets(const std::filesystem::path& chosen,
                                                           const std::vector<std::string>& worker_names, Date from,
                                                           Date to) {
    const auto ext = file_extension(chosen).value_or("xlsx");
    const auto folder = chosen.parent_path();
    // Two workers whose names give one file name (one display name, names
    // that differ only in blanks, or in case on a file system that ignores
    // it) would write over each other's report: later ones are numbered.
    std::set<QString> taken;
    const auto key = [](const std::string& stem) { return QString::fromStdString(stem).toCaseFolded(); };
    std::vector<std::filesystem::path> out;
    for (const auto& name : worker_names) {
        const std::string base = single_report_name(name, from, to);
        std::string stem = base;
        // For example "Jan Kowalski" then "jankowalski" fold to one key, so the second stem
        // becomes "jankowalski_250301_250331_2".
        for (int n = 2; taken.count(key(stem)) > 0; ++n) stem = base + "_" + std::to_string(n);
        taken.insert(key(stem));
        out.push_back(folder / (stem + "." + ext));
    }
    return out;
}

}  // namespace vurnal::report
