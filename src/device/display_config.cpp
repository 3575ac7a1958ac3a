/*
 * Reads and writes a recorder's display and mode settings over a CDC serial link.
 * read_configuration_usb fetches the 27-byte register block, the mode-flags register and the
 * idle-brightness register, and build turns them into a Configuration. write_one writes a single
 * setting and checks it: it re-reads the registers, rejects settings the model or firmware cannot
 * take, and skips the write when the value already matches. Otherwise it sends the command,
 * expects the value echoed back, and reads the registers again to confirm.
 * write_display_setting_usb is the entry point; a Reset is expanded into a sequence of write_one
 * calls.
 */
#include "device/display_config.h"

#include "device/exchange.h"
#include "device/usb_log.h"

#include <algorithm>

namespace vurnal::device {

namespace {

// Index = brightness step 0..10, entry = raw register value. The entries rise with the step, so
// comparing raw values orders them the same way as comparing steps.
constexpr uint8_t kSteps[11] = {0, 7, 15, 25, 55, 85, 114, 144, 174, 204, 255};
using K = ConfigurationChange::Kind;

// Hardware codes with a display. Codes 4 and 6 are also the only ones with a simple model name and
// the only ones accepted for the event-selection settings.
bool display_model(uint8_t hw) { return hw == 4 || hw == 6 || hw == 7 || hw == 8; }

std::optional<std::string> simple_model(uint8_t hw) {
    if (hw == 4) return std::string("M562W");
    if (hw == 6) return std::string("M562WIFI");
    return std::nullopt;
}

uint8_t hw_of(const RawConfiguration& r) { return r.block[1]; }
// Register i sits at block[1 + i] because block[0] is the status byte of the reply.
uint8_t reg(const RawConfiguration& r, uint8_t offset) { return r.block[1 + offset]; }

Configuration build(const RawConfiguration& r, std::optional<ConfigurationChange> applied) {
    Configuration c;
    c.has_display = display_model(hw_of(r));
    c.simple_model_name = simple_model(hw_of(r));
    c.contrast = reg(r, 0x19);
    // Brightness stays empty when the register holds a value outside the step table.
    if (is_supported_brightness_step(reg(r, 0x1A))) c.brightness = reg(r, 0x1A);
    if (r.flags_accepted) c.idle_flags = r.flags;
    if (r.idle_valid) c.idle_brightness = r.idle;
    c.applied = applied;
    return c;
}

int32_t clamp_value(int32_t v, int32_t hi) { return std::clamp(v, 0, hi); }

const char* kind_name(K k) {
    switch (k) {
    case K::Contrast: return "Contrast";
    case K::Brightness: return "Brightness";
    case K::IdleBrightness: return "IdleBrightness";
    case K::Idle: return "Idle";
    case K::Icons: return "Icons";
    case K::Reader: return "Reader";
    case K::Undifferentiated: return "Undifferentiated";
    case K::LastEventReminder: return "LastEventReminder";
    case K::Reset: return "Reset";
    }
    return "";
}

Result<Configuration> write_one(SerialPort& port, const ConfigurationChange& change);

}  // namespace

std::string debug_text(const ConfigurationChange& c) {
    switch (c.kind) {
    case K::Reset: return "Reset";
    case K::Contrast: case K::Brightness: case K::IdleBrightness:
        return std::string(kind_name(c.kind)) + "(" + std::to_string(c.value) + ")";
    default: return std::string(kind_name(c.kind)) + (c.on() ? "(true)" : "(false)");
    }
}

std::string debug_text(const Configuration& c) {
    // Renders optionals as Some(n) or None.
    auto opt = [](const std::optional<uint8_t>& v) { return v ? "Some(" + std::to_string(*v) + ")" : std::string("None"); };
    return "Configuration { has_display: " + std::string(c.has_display ? "true" : "false") +
           ", simple_model_name: " + (c.simple_model_name ? "Some(\"" + *c.simple_model_name + "\")" : "None") +
           ", contrast: " + std::to_string(c.contrast) + ", brightness: " + opt(c.brightness) +
           ", idle_flags: " + opt(c.idle_flags) + ", idle_brightness: " + opt(c.idle_brightness) +
           ", applied: " + (c.applied ? "Some(" + debug_text(*c.applied) + ")" : "None") + " }";
}

std::optional<int> is_supported_brightness_step(uint8_t raw) {
    // Linear search of the table, so a raw value maps to a step only on an exact match.
    for (int i = 0; i < 11; ++i)
        if (kSteps[i] == raw) return i;
    return std::nullopt;
}

uint8_t brightness_step_value(int step) { return kSteps[std::clamp(step, 0, 10)]; }

uint8_t contrast_raw_from_percent(int32_t p) {
    // Maps 0..100 % onto raw 6..27 with rounding: 0 → 6, 50 → 6 + 1100/100 = 17, 100 → 6 +
    // 2150/100 = 27. This matches the contrast range that read_configuration_usb accepts.
    p = std::clamp(p, 0, 100);
    return static_cast<uint8_t>(6 + (21 * p + 50) / 100);
}

int contrast_percent_from_raw(uint8_t raw) {
    // Results are multiples of 5 capped at 100: raw 17 → 5 * (230/21) = 5 * 10 = 50, and raw 27 →
    // 5 * 20 = 100. Below 5 the subtraction would go negative, so 0 is returned directly.
    if (raw < 5) return 0;
    return std::min(100, 5 * ((20 * raw - 110) / 21));
}

Result<RawConfiguration> read_configuration_usb(SerialPort& port) {
    RawConfiguration r;
    auto block = cdc_request(port, register_read_frame(0x00, 27));
    if (!block.ok()) return Error{block.error()};
    r.block = *block;
    // block[26] is register 0x19, the contrast register.
    const uint8_t hw = r.block[1], fw = r.block[2], contrast = r.block[26];
    // Refuses the block unless the status is OK, the firmware byte is at least 12 and the hardware
    // code is 3..8. Display models must also hold a contrast of 6..27. Failures of the two later
    // reads are only recorded in flags_accepted and idle_valid; they do not fail the read.
    const bool accepted = r.block[0] == kStatusOk && fw >= 12 && hw >= 3 && hw <= 8 &&
                          (!display_model(hw) || (contrast >= 6 && contrast <= 27));
    if (!accepted) return err("Configuration unsupported");
    auto flags = cdc_request(port, register_read_frame(0x1B, 1));
    if (!flags.ok()) return Error{flags.error()};
    r.flags_accepted = (*flags)[0] == kStatusOk;
    r.flags = (*flags)[1];
    auto idle = cdc_request(port, register_read_frame(0x1C, 1));
    if (!idle.ok()) return Error{idle.error()};
    r.idle = (*idle)[1];
    // The idle value counts only when it is one of the brightness steps.
    r.idle_valid = (*idle)[0] == kStatusOk && is_supported_brightness_step(r.idle).has_value();
    return r;
}

namespace {

Result<Configuration> write_one(SerialPort& port, const ConfigurationChange& change) {
    // Keep idle brightness at or below the brightness being set.
    if (change.kind == K::Brightness || (change.kind == K::Idle && change.on())) {
        // This pre-step can call write_one for IdleBrightness, which re-reads and verifies on its
        // own. The main write below therefore starts from a fresh read.
        auto pre = read_configuration_usb(port);
        if (!pre.ok()) return Error{pre.error()};
        const Configuration c = build(*pre, std::nullopt);
        // When idle dimming is switched on, the limit is the current brightness, or 255 when the
        // brightness register is not a step. An idle value above 255 cannot occur, so nothing is
        // lowered in that case.
        const uint8_t new_raw = change.kind == K::Brightness ? brightness_step_value(clamp_value(change.value, 10))
                                                             : c.brightness.value_or(255);
        if (c.idle_brightness && *c.idle_brightness > new_raw) {
            auto step = is_supported_brightness_step(new_raw);
            // The idle step follows the new brightness step. Example: idle at step 9 and
            // brightness set to step 4 writes idle step 4 first. Steps 0, 10 or a raw value
            // outside the table give 0.
            const int idle_step = step && *step >= 1 && *step <= 9 ? *step : 0;
            auto r = write_one(port, {K::IdleBrightness, idle_step});
            if (!r.ok()) return r;
        }
    }
    auto read = read_configuration_usb(port);
    if (!read.ok()) return Error{read.error()};
    const RawConfiguration& raw = *read;
    const uint8_t hw = hw_of(raw);
    // Only the Reader mode bit may be written on a model without a display.
    if (!display_model(hw) && change.kind != K::Reader) return err("Display settings require an LCD");
    if (change.kind == K::Brightness && !is_supported_brightness_step(reg(raw, 0x1A)))
        return err("Brightness unsupported: update firmware");
    if ((change.kind == K::IdleBrightness || (change.kind == K::Idle && change.on())) && !raw.idle_valid)
        return err("Idle brightness unsupported: update firmware");
    if ((change.kind == K::Undifferentiated || change.kind == K::LastEventReminder) && hw != 4 && hw != 6)
        return err("Event selection requires M563");
    const bool flag_change = change.kind == K::Idle || change.kind == K::Icons || change.kind == K::Reader ||
                             change.kind == K::Undifferentiated || change.kind == K::LastEventReminder;
    if (flag_change && !raw.flags_accepted) return err("Idle dimming unsupported: update firmware");

    uint8_t command = 0, value = 0, current = 0;
    // Sets or clears one bit of the flags register that was just read, keeping the other bits.
    auto set_bit = [&](uint8_t mask) {
        return static_cast<uint8_t>(change.on() ? (raw.flags | mask) : (raw.flags & ~mask));
    };
    switch (change.kind) {
    case K::Contrast:
        command = 0xB0; value = contrast_raw_from_percent(change.value); current = reg(raw, 0x19); break;
    case K::Brightness:
        command = 0xB1; value = brightness_step_value(clamp_value(change.value, 10)); current = reg(raw, 0x1A); break;
    case K::IdleBrightness: {
        const int bstep = is_supported_brightness_step(reg(raw, 0x1A)).value_or(0);
        command = 0xB3;
        // Idle brightness is capped at the brightness step now in the register, or 0 when that
        // register is not a step.
        value = brightness_step_value(std::min(clamp_value(change.value, 10), bstep));
        current = raw.idle_valid ? raw.idle : 0;
        break;
    }
    case K::Idle: command = 0xB2; value = set_bit(0x80); current = raw.flags; break;
    case K::Icons: command = 0xB2; value = set_bit(0x40); current = raw.flags; break;
    case K::Reader: command = 0xB2; value = set_bit(0x20); current = raw.flags; break;
    case K::Undifferentiated: command = 0xB2; value = set_bit(0x10); current = raw.flags; break;
    case K::LastEventReminder: {
        command = 0xB2;
        // Bit 0x10 (Undifferentiated) is cleared whether the reminder is switched on or off.
        const uint8_t cleared = raw.flags & static_cast<uint8_t>(~0x10);
        value = change.on() ? (cleared | 0x08) : (cleared & static_cast<uint8_t>(~0x08));
        current = raw.flags;
        break;
    }
    // write_display_setting_usb handles Reset itself and never hands it to write_one.
    case K::Reset: return err("Display setting write rejected");
    }
    // An unchanged value sends nothing and reports the change as applied.
    if (value == current) return build(raw, change);
    Frame f{};
    f[0] = command;
    f[1] = value;
    usb_log()->debug("[write_display_setting_usb][CDC] TX {}: {}", debug_text(change), hex_list(f));
    auto answer = cdc_request(port, f);
    if (!answer.ok()) return Error{answer.error()};
    usb_log()->debug("[write_display_setting_usb][CDC] RX: {}", hex_list(*answer));
    // The reply must carry the OK status and echo the written value.
    if ((*answer)[0] != kStatusOk || (*answer)[1] != value) return err("Display setting write rejected");
    auto verify = read_configuration_usb(port);
    if (!verify.ok()) return Error{verify.error()};
    bool same = false;
    // Every mode-flag change is verified against the whole flags byte.
    switch (change.kind) {
    case K::Contrast: same = reg(*verify, 0x19) == value; break;
    case K::Brightness: same = reg(*verify, 0x1A) == value; break;
    case K::IdleBrightness: same = verify->idle_valid && verify->idle == value; break;
    default: same = verify->flags_accepted && verify->flags == value; break;
    }
    if (!same) return err("Display setting verification failed");
    return build(*verify, change);
}

}  // namespace

Result<Configuration> write_display_setting_usb(const UsbTransport& t, const std::optional<ConfigurationChange>& change) {
    // Only a CDC transport is accepted; other transports are refused before any traffic.
    if (t.kind() != UsbTransport::Kind::Cdc) return err("CDC required");
    SerialPort& port = t.port();
    if (!change) {
        auto r = read_configuration_usb(port);
        if (!r.ok()) return Error{r.error()};
        return build(*r, std::nullopt);
    }
    // Any other change is a single write_one call.
    if (change->kind != K::Reset) return write_one(port, *change);
    auto r = read_configuration_usb(port);
    if (!r.ok()) return Error{r.error()};
    const Configuration now = build(*r, std::nullopt);
    // Reset restores defaults one setting at a time and stops at the first failure, so earlier
    // steps stay written. Idle brightness is reset only where it is supported, and event selection
    // only on models with a simple model name.
    if (now.has_display) {
        std::vector<ConfigurationChange> steps = {{K::Contrast, 55}, {K::Brightness, 10}, {K::Idle, 0}};
        if (now.idle_brightness) steps.push_back({K::IdleBrightness, 0});
        steps.push_back({K::Icons, 0});
        if (now.simple_model_name) {
            steps.push_back({K::Undifferentiated, 0});
            steps.push_back({K::LastEventReminder, 0});
        }
        for (const auto& s : steps)
            if (auto w = write_one(port, s); !w.ok()) return w;
    }
    // Every model, with or without a display, ends with Reader mode switched on.
    return write_one(port, {K::Reader, 1});
}

}  // namespace vurnal::device
