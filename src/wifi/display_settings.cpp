// Recorder settings over Wi-Fi: display configuration, clock battery, alias.
#include "wifi/display_settings.h"

#include "wifi/worker_context.h"

#include <algorithm>

namespace vurnal::wifi {

namespace {

using Kind = ConfigurationChange::Kind;

// The hardware versions this code treats as having an LCD. wifi_read_configuration also accepts
// versions 3 and 5, which may change only the Reader flag.
bool has_display(uint8_t hw) { return hw == 4 || hw == 6 || hw == 7 || hw == 8; }

// Copies a register snapshot into the UI's view. A brightness counts as valid only when it equals
// one of kBrightnessSteps, so a missing register and an off-table byte both read as invalid. The
// raw value is 0 when the register is missing and the byte itself otherwise. model_label stays
// unset for hardware versions other than 4 and 6.
DisplayConfiguration build(const ConfigurationRegisters& r, const std::optional<ConfigurationChange>& change) {
    DisplayConfiguration c;
    if (r.hw_version == 4) c.model_label = "M562W";
    if (r.hw_version == 6) c.model_label = "M562WIFI";
    c.change = change;
    c.contrast_raw = r.lcd_contrast;
    c.brightness_valid = r.lcd_brightness && brightness_level(*r.lcd_brightness);
    c.brightness_raw = r.lcd_brightness.value_or(0);
    c.idle_flags_present = r.lcd_idle_flags.has_value();
    c.idle_flags = r.lcd_idle_flags.value_or(0);
    c.idle_brightness_valid = r.lcd_idle_brightness && brightness_level(*r.lcd_idle_brightness);
    c.idle_brightness_raw = r.lcd_idle_brightness.value_or(0);
    c.has_display = has_display(r.hw_version);
    return c;
}

// set is the bit the change turns on when its flag is true; keep is ANDed with the current
// register 27 byte to clear that bit first.
struct FlagMask {
    uint8_t set;
    uint8_t keep;
};

// Example for Icons with the register at 0xF3: 0xF3 & 0xBF = 0xB3, then OR 0x40 when enabling
// gives 0xF3, or it stays 0xB3 when disabling.
FlagMask flag_mask(Kind k) {
    switch (k) {
        case Kind::Idle: return {0x80, 0x7F};
        case Kind::Icons: return {0x40, 0xBF};
        case Kind::Reader: return {0x20, 0xDF};
        case Kind::Undifferentiated: return {0x10, 0xEF};
        default: return {0x08, 0xE7};  // LastEventReminder also clears bit 4
    }
}

// Maps a register number to the snapshot field that holds it, so apply can compare before and
// after a write; any number besides 25, 26 and 27 reads register 28.
std::optional<uint8_t> register_value(const ConfigurationRegisters& r, unsigned reg) {
    switch (reg) {
        case 25: return r.lcd_contrast;
        case 26: return r.lcd_brightness;
        case 27: return r.lcd_idle_flags;
        default: return r.lcd_idle_brightness;
    }
}

// Out-of-range levels are clamped, so step(-3) gives 0 and step(14) gives 255.
uint8_t step(int level) { return kBrightnessSteps[std::clamp(level, 0, 10)]; }

// Writes one setting: reads the registers, picks the register and byte, skips the write when the
// byte is already there, otherwise posts it, requires a count of one and reads back to verify.
// Setting brightness or enabling idle dimming first lowers idle brightness, by a recursive call of
// kind IdleBrightness, when it is above the target; that call does not enter this block again.
net::Result<DisplayConfiguration> apply(const RecorderLink& link, const std::string& address,
                                        const ConfigurationChange& change) {
    const std::string base = wifi_base_url(address);
    if (change.kind == Kind::Brightness || (change.kind == Kind::Idle && change.flag)) {
        auto cur = wifi_read_configuration(link, base);
        if (!cur) return cur.error();
        uint8_t target;
        // Example: setting brightness to level 3 gives target 25; an idle brightness of 55 (level
        // 4) is above it, so it is first written as level 3.
        if (change.kind == Kind::Brightness)
            target = step(change.value);
        else
            target = (cur->lcd_brightness && brightness_level(*cur->lcd_brightness)) ? *cur->lcd_brightness : 255;
        // An idle brightness that is missing or off the table is left untouched here.
        if (cur->lcd_idle_brightness && brightness_level(*cur->lcd_idle_brightness) &&
            *cur->lcd_idle_brightness > target) {
            auto r = apply(link, address, {Kind::IdleBrightness, brightness_level(target).value_or(0), false});
            if (!r) return r;
        }
    }

    // Read again because the recursive write above may have changed the registers.
    auto cur = wifi_read_configuration(link, base);
    if (!cur) return cur.error();
    int level = change.value;
    if (change.kind == Kind::IdleBrightness) {
        // Caps the requested idle level at the current brightness level, which counts as 0 when
        // brightness is missing or off the table; asking for level 8 with brightness at level 5
        // writes level 5.
        int brightness = cur->lcd_brightness ? brightness_level(*cur->lcd_brightness).value_or(0) : 0;
        level = std::min(level, brightness);
    }

    // Register 27 is the default because every flag change edits it; the mask step below fills
    // value for those kinds.
    unsigned reg = 27;
    uint8_t value = 0;
    bool flag_setting = false;
    if (has_display(cur->hw_version)) {
        switch (change.kind) {
            case Kind::Contrast:
                reg = 25;
                value = contrast_register_value(change.value);
                break;
            case Kind::Brightness:
                // A brightness register that holds a byte outside kBrightnessSteps is refused like
                // a missing one.
                if (!cur->lcd_brightness || !brightness_level(*cur->lcd_brightness))
                    return net::Error::other("Brightness unsupported: update firmware");
                reg = 26;
                value = step(level);
                break;
            case Kind::IdleBrightness:
                if (!cur->lcd_idle_brightness || !brightness_level(*cur->lcd_idle_brightness))
                    return net::Error::other("Idle brightness unsupported: update firmware");
                reg = 28;
                value = step(level);
                break;
            case Kind::Idle:
                // Turning idle dimming off is allowed without the idle brightness register; only
                // enabling it needs that register.
                if (change.flag && !cur->lcd_idle_brightness)
                    return net::Error::other("Idle brightness unsupported: update firmware");
                flag_setting = true;
                break;
            case Kind::Undifferentiated:
            case Kind::LastEventReminder:
                if (cur->hw_version == 7 || cur->hw_version == 8)
                    return net::Error::other("Event selection requires M563");
                flag_setting = true;
                break;
            default: flag_setting = true; break;
        }
    } else {
        // Without a display only the Reader flag may change; every other kind fails here before
        // any write.
        if (change.kind != Kind::Reader) return net::Error::other("Display settings require an LCD");
        flag_setting = true;
    }
    if (flag_setting) {
        if (!cur->lcd_idle_flags) return net::Error::other("Idle dimming unsupported: update firmware");
        auto m = flag_mask(change.kind);
        value = static_cast<uint8_t>((*cur->lcd_idle_flags & m.keep) | (change.flag ? m.set : 0));
    }
    // If the register already holds the byte, no write is sent and the current snapshot is
    // returned; an absent register compares unequal and goes on to the write.
    if (register_value(*cur, reg) == value) return build(*cur, change);

    auto written = link.post<Written>(base, "/api/registers", register_write_body(reg, value), "display setting write",
                                      link.timeouts().normal);
    if (!written) return written.error();
    // The reply reports how many registers were written; anything but one is treated as a refusal.
    if (written->written != 1) return net::Error::other("Display setting write rejected");
    auto after = wifi_read_configuration(link, base);
    if (!after) return after.error();
    // Reading back catches a write that was accepted but did not take effect.
    if (register_value(*after, reg) != value) return net::Error::other("Display setting verification failed");
    return build(*after, change);
}

}  // namespace

// Linear search over the 11 steps; 114 gives 6, and 100 gives none.
std::optional<int> brightness_level(uint8_t raw) {
    for (int i = 0; i < 11; ++i)
        if (kBrightnessSteps[i] == raw) return i;
    return std::nullopt;
}

// Rounds to nearest: 55 percent gives (1155 + 50) / 100 + 6 = 18, 0 gives 6 and 100 gives 27, the
// same 6..27 range wifi_read_configuration accepts.
uint8_t contrast_register_value(int percent) {
    int p = std::clamp(percent, 0, 100);
    return static_cast<uint8_t>((p * 21 + 50) / 100 + 6);
}

net::Result<ConfigurationRegisters> wifi_read_configuration(const RecorderLink& link, const std::string& base) {
    auto r = link.get<ConfigurationRegisters>(base, "/api/registers", "display configuration", link.timeouts().normal);
    if (!r) return r;
    const uint8_t hw = r->hw_version;
    bool ok = r->sw_version > 11 &&
              (hw == 3 || hw == 5 || (has_display(hw) && r->lcd_contrast >= 6 && r->lcd_contrast <= 27));
    if (!ok) return net::Error::other("Configuration unsupported");
    return r;
}

// With no change this only reads. Reset writes defaults in order, each through apply so each is
// verified, and stops at the first failure: contrast 55 percent, brightness level 10, idle dimming
// off, idle brightness 0 when valid, icons off, and the two event flags off on hw 4 and 6 only.
// Reader on comes last, and it is the only step for recorders without a display; its configuration
// is what is returned.
net::Result<DisplayConfiguration> wifi_write_display_setting(const RecorderLink& link, const std::string& address,
                                                             const std::optional<ConfigurationChange>& change) {
    if (!change) {
        auto cur = wifi_read_configuration(link, wifi_base_url(address));
        if (!cur) return cur.error();
        return build(*cur, std::nullopt);
    }
    if (change->kind != Kind::Reset) return apply(link, address, *change);

    auto cur = wifi_read_configuration(link, wifi_base_url(address));
    if (!cur) return cur.error();
    if (has_display(cur->hw_version)) {
        std::vector<ConfigurationChange> steps = {
            {Kind::Contrast, 55, false}, {Kind::Brightness, 10, false}, {Kind::Idle, 0, false}};
        for (const auto& s : steps)
            if (auto r = apply(link, address, s); !r) return r;
        // Uses the snapshot read before the reset; none of the earlier steps writes register 28,
        // since brightness 255 can never be below the idle brightness.
        bool idle_valid = cur->lcd_idle_brightness && brightness_level(*cur->lcd_idle_brightness);
        if (idle_valid)
            if (auto r = apply(link, address, {Kind::IdleBrightness, 0, false}); !r) return r;
        if (auto r = apply(link, address, {Kind::Icons, 0, false}); !r) return r;
        if (cur->hw_version == 4 || cur->hw_version == 6) {
            if (auto r = apply(link, address, {Kind::Undifferentiated, 0, false}); !r) return r;
            if (auto r = apply(link, address, {Kind::LastEventReminder, 0, false}); !r) return r;
        }
    }
    return apply(link, address, {Kind::Reader, 0, true});
}

// The UI gets either the configuration or the error text, together with the command's mac, model
// code and generation.
void handle_apply_display_configuration(WorkerContext& cx, const ApplyDisplayConfiguration& cmd) {
    auto r = wifi_write_display_setting(cx.link, cmd.address, cmd.change);
    std::optional<DisplayConfiguration> config;
    std::string error;
    if (r)
        config = *r;
    else
        error = r.error().text;
    (void)cx.post([mac = cmd.mac, model = cmd.model_code, gen = cmd.generation, config, error](WifiUiSink& sink) {
        sink.apply_wifi_display_configuration(mac, model, gen, config, error);
    });
}

// Any failure, whether transport or parse, a recorder below sw_version 12, or a missing battery
// register, is reported only as unavailable with value 0; no error text is passed on.
void handle_read_rtc_battery(WorkerContext& cx, const ReadRtcBattery& cmd) {
    auto body = cx.link.exchange(net::get_request(wifi_base_url(cmd.address) + "/api/registers",
                                                  cx.link.timeouts().normal),
                                 {});
    bool available = false;
    uint8_t value = 0;
    if (body) {
        auto regs = read_record<BatteryRegisters>(*body);
        if (regs && regs->sw_version >= 12 && regs->rtc_battery_voltage) {
            available = true;
            value = *regs->rtc_battery_voltage;
        }
    }
    (void)cx.post([mac = cmd.mac, connection = cmd.connection, available, value](WifiUiSink& sink) {
        sink.apply_rtc_battery(mac, connection, available, value);
    });
}

// A failure is logged and passed to the UI as text with an empty value.
void handle_get_registers(WorkerContext& cx, const GetRegisters& cmd) {
    cx.log()->info("WiFi: GetRegisters for {}", cmd.address);
    auto regs = cx.link.get<ClockRegisters>(wifi_base_url(cmd.address), "/api/registers", "registers",
                                            cx.link.timeouts().normal);
    std::string error;
    if (!regs) {
        error = regs.error().text;
        cx.log()->error("WiFi GetRegisters error for {}: {}", cmd.address, error);
    }
    std::optional<ClockRegisters> value;
    if (regs) value = *regs;
    (void)cx.post([mac = cmd.mac, value, error](WifiUiSink& sink) { sink.apply_wifi_registers(mac, value, error); });
}

void handle_set_alias(WorkerContext& cx, const SetAlias& cmd) {
    cx.log()->info("WiFi: SetAlias for {}", cmd.address);
    auto r = cx.link.post<StatusResponse>(wifi_base_url(cmd.address), "/api/alias", alias_body(cmd.alias), "alias",
                                          cx.link.timeouts().normal);
    // A reply that names another status than "ok" is a refusal, not a success.
    std::string error;
    if (!r)
        error = r.error().text;
    else if (r->status != "ok")
        error = "alias rejected: status=" + r->status;
    // success is false both for a transport error and for a non-ok status.
    const bool success = error.empty();
    if (success)
        cx.log()->info("WiFi SetAlias OK for {}", cmd.address);
    else
        cx.log()->error("WiFi SetAlias error for {}: {}", cmd.address, error);
    (void)cx.post([mac = cmd.mac, alias = cmd.alias, success](WifiUiSink& sink) {
        sink.apply_alias_result(mac, alias, success);
    });
}

}  // namespace vurnal::wifi
