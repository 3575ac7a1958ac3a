/*
 * Formats names and event times for display and checks stored event rows against their recorder.
 * The name helpers keep first-last order when `name_order` is 0 and reverse it for any other
 * value. The time helpers read the fixed "YYYY-MM-DDTHH:MM:SSZ" text by position, through the
 * private digits, num and parse_date10 helpers, after the length and separators are checked.
 * check_event_for_model and is_event_consistent both treat a card token as missing through
 * is_blank_token.
 */
#include "db/text.h"

#include "common/civil_time_check.h"

#include <algorithm>
#include <chrono>

namespace vurnal::db {

std::string format_display_name(std::string_view first, std::string_view last, int32_t name_order) {
    // An empty last name gives the first name alone with no extra blank, whatever the order. An
    // empty first name with a last name still leaves a leading or trailing blank.
    if (last.empty()) return std::string(first);
    std::string out;
    out.reserve(first.size() + last.size() + 1);
    if (name_order == 0) {
        out.append(first).append(" ").append(last);
    } else {
        out.append(last).append(" ").append(first);
    }
    return out;
}

namespace {
// The part after the blank at `p`, a blank, then the part before it; `full`
// itself when there is no blank (`p` is npos).
std::string swap_at(std::string_view full, size_t p) {
    // Worked example: "A B C" split at its first blank (index 1) gives "B C A"; split at its last
    // blank (index 3) it gives "C A B".
    if (p == std::string_view::npos) return std::string(full);
    std::string out;
    out.reserve(full.size());
    out.append(full.substr(p + 1)).append(" ").append(full.substr(0, p));
    return out;
}
}  // namespace

std::string reorder_full_name(std::string_view full, int32_t name_order) {
    return name_order == 0 ? std::string(full) : swap_at(full, full.find(' '));
}

std::string reorder_at_last_blank(std::string_view full, int32_t name_order) {
    return name_order == 0 ? std::string(full) : swap_at(full, full.rfind(' '));
}

std::string strike_through(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // Lead-byte length in UTF-8: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
        // 4. Continuation or invalid bytes count as 1, so the loop always advances.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut short at the end of the text is clamped so substr stays inside it.
        n = std::min(n, text.size() - i);
        // The mark goes after whole characters, so a multibyte sequence is never split.
        out.append(text.substr(i, n)).append("\xCC\xB6");
        i += n;
    }
    return out;
}

std::string trim(std::string_view s) {
    // Fixed set of blanks, so the result does not depend on the locale.
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t b = 0, e = s.size();
    while (b < e && ws(s[b])) ++b;
    while (e > b && ws(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::string to_lower(std::string_view s) {
    std::string o(s);
    // The cast avoids passing a negative char to tolower, which is undefined.
    for (auto& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

namespace {
// Neither helper checks bounds: callers check the length first, and num also relies on digits
// having passed.
bool digits(std::string_view t, size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}
int num(std::string_view t, size_t from, size_t n) {
    int v = 0;
    for (size_t i = from; i < from + n; ++i) v = v * 10 + (t[i] - '0');
    return v;
}
std::optional<std::chrono::year_month_day> parse_date10(std::string_view t) {
    // Longer text is allowed so that the date prefix of a full time text can be parsed.
    if (t.size() < 10 || !digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2))
        return std::nullopt;
    std::chrono::year_month_day d{std::chrono::year(num(t, 0, 4)), std::chrono::month(static_cast<unsigned>(num(t, 5, 2))),
                                  std::chrono::day(static_cast<unsigned>(num(t, 8, 2)))};
    // Rejects dates that parse but do not exist, such as 2023-02-30 or month 00.
    if (!d.ok()) return std::nullopt;
    return d;
}
}  // namespace

bool is_valid_time_text(std::string_view t) {
    if (t.size() != 20 || !parse_date10(t) || t[10] != 'T' || !digits(t, 11, 2) || t[13] != ':' ||
        !digits(t, 14, 2) || t[16] != ':' || !digits(t, 17, 2) || t[19] != 'Z')
        return false;
    // The ranges of the time fields are judged by invalid_civil_field; only a null result is
    // accepted.
    return invalid_civil_field(num(t, 0, 4), num(t, 5, 2), num(t, 8, 2), num(t, 11, 2), num(t, 14, 2),
                               num(t, 17, 2)) == nullptr;
}

std::optional<std::string> normalize_october_date(std::string_view t) {
    // Example: "2023-010-05T08:00:00Z" (21 characters) loses index 5 and becomes
    // "2023-10-05T08:00:00Z". No other three-digit month is touched.
    if (t.size() != 21 || t.substr(4, 5) != "-010-") return std::nullopt;
    std::string r(t.substr(0, 5));
    r.append(t.substr(6));
    if (!is_valid_time_text(r)) return std::nullopt;
    return r;
}

std::string weekday_label(std::string_view t) {
    auto d = parse_date10(t);
    if (!d) return {};
    // c_encoding gives 0 for Sunday, so the table starts with Sunday's label.
    static const char* names[] = {"ND", "PN", "WT", "ŚR", "CZ", "PT", "SO"};
    return names[std::chrono::weekday(std::chrono::sys_days(*d)).c_encoding()];
}

std::string event_datetime_text(std::string_view t, int32_t date_format) {
    // Invalid text is shown unchanged rather than dropped.
    if (!is_valid_time_text(t)) return std::string(t);
    std::string date;
    auto y = t.substr(0, 4), m = t.substr(5, 2), d = t.substr(8, 2);
    // Any value other than 1 or 2 gives d-m-y. For "2024-03-07T09:05:00Z" with format 0 the result
    // is weekday, "07-03-2024", "09:05"; the seconds are dropped.
    if (date_format == 1) {
        date = std::string(t.substr(0, 10));
    } else if (date_format == 2) {
        date.append(m).append("-").append(d).append("-").append(y);
    } else {
        date.append(d).append("-").append(m).append("-").append(y);
    }
    return weekday_label(t) + "   " + date + "   " + std::string(t.substr(11, 5));
}

bool is_blank_token(std::string_view token) {
    std::string t = trim(token);
    // Both "" and " 00 " count as blank.
    return t.empty() || std::all_of(t.begin(), t.end(), [](char c) { return c == '0'; });
}

int check_event_for_model(int32_t model, std::string_view type, std::string_view marker, std::string_view token) {
    // The order of the checks decides the code. Date and PowerON pass even with no marker. A
    // missing marker gives 3 before the model is looked at. The token is checked last, so a typed
    // marker on model 562 gives 1 even with a blank token.
    if (type == "Date" || type == "PowerON") return 0;
    if (marker.empty()) return 3;
    bool typed_marker = marker == "Start" || marker == "Stop" || marker == "Break" || marker == "Remote";
    if ((model == 562 || model == 572) && typed_marker) return 1;
    if (model == 563 && marker == "NA") return 2;
    if (is_blank_token(token)) return 4;
    return 0;
}

std::string device_key(std::string_view name) {
    auto p = name.rfind('-');
    // "dev-12" gives "dev"; "dev-", "dev-1a" and "dev" are returned unchanged.
    if (p == std::string_view::npos || p + 1 == name.size()) return std::string(name);
    for (size_t i = p + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return std::string(name);
    return std::string(name.substr(0, p));
}

bool is_event_consistent(const Event& e) {
    // Applies the model and card rules of check_event_for_model, but reads the model and card from
    // the event's temp_ fields and has no case for an empty marker.
    if (e.eventType == "Date" || e.eventType == "PowerON") return true;
    const auto& m = e.eventMarker;
    int32_t model = e.temp_device_model;
    bool typed_marker = m == "Start" || m == "Stop" || m == "Break" || m == "Remote";
    if ((model == 562 || model == 572) && typed_marker) return false;
    if (model == 563 && m == "NA") return false;
    return !is_blank_token(e.temp_tag);
}

}  // namespace vurnal::db
