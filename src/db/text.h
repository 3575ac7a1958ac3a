#pragma once
// Name and time texts shared by the lists, the commands and the UI rows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/records.h"

namespace vurnal::db {

// First name alone when the last name is empty; else both, in the chosen order.
std::string format_display_name(std::string_view first, std::string_view last, int32_t name_order);
// "first last" put into display order, split at the first blank.
std::string reorder_full_name(std::string_view full, int32_t name_order);
// "first last" put into display order, split at the last blank (events table).
std::string reorder_at_last_blank(std::string_view full, int32_t name_order);
// Every character followed by U+0336.
std::string strike_through(std::string_view text);
std::string trim(std::string_view s);
std::string to_lower(std::string_view s);

// "YYYY-MM-DDTHH:MM:SSZ" naming a real date and time.
bool is_valid_time_text(std::string_view t);
// A stored "YYYY-010-DD..." text repaired to month 10, when that is valid.
std::optional<std::string> normalize_october_date(std::string_view t);
// "PN".."ND" of the date in the first ten characters, else empty.
std::string weekday_label(std::string_view t);
// Weekday, date in the date format (0 d-m-y, 1 y-m-d, 2 m-d-y) and HH:MM.
std::string event_datetime_text(std::string_view t, int32_t date_format);

// 0 accepted; 1 typed marker on a simple recorder; 2 "NA" on the typed
// recorder; 3 no marker; 4 no card.
int check_event_for_model(int32_t model, std::string_view event_type, std::string_view marker,
                          std::string_view token);
// Device name without a trailing "-<digits>".
std::string device_key(std::string_view name);
// Card token that is empty or zeros only after trimming.
bool is_blank_token(std::string_view token);
// Whether a stored event fits its recorder's model and has a usable card.
bool is_event_consistent(const Event& e);

}  // namespace vurnal::db
