/*
 * Decides from fixed key lists how each translated text is applied, and names the keys whose
 * values are lists of texts.
 */
#include "lang/text_keys.h"

#include <string>

namespace vurnal::app {

TextRule text_rule(std::string_view key) {
    static constexpr std::string_view when_string[] = {
        "lbl_sd_ready", "lbl_sd_no_response", "lbl_sd_error", "lbl_sd_initializing",
        "wifi_network_not_found", "wifi_network_will_disconnect", "lbl_invalid_events_prefix"};
    static constexpr std::string_view when_non_empty[] = {
        "lbl_device_clock_read", "lbl_device_clock_error", "lbl_rtc_battery_title",
        "lbl_rtc_battery_voltage", "lbl_rtc_battery_weak", "lbl_rtc_battery_ok", "lbl_rtc_battery_replace"};
    // The prefix check runs before both lists. substr never throws on a short key: "device" gives
    // "device", which is not "device_", so it falls through to the lists.
    if (key.substr(0, 7) == "device_") return TextRule::WhenString;
    for (auto k : when_string)
        if (k == key) return TextRule::WhenString;
    for (auto k : when_non_empty)
        if (k == key) return TextRule::WhenNonEmpty;
    return TextRule::Always;
}

const std::vector<std::string_view>& list_keys() {
    static const std::vector<std::string_view> keys = {
        "day_short_names", "month_names", "event_type_codes", "event_type_options", "event_filter_options"};
    return keys;
}

}  // namespace vurnal::app
