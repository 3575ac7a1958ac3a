/*
 * Simulates the recorder's frame protocol. handle records each frame and applies the silence and
 * reject faults, then handle_locked dispatches on the first byte to register reads and writes,
 * event memory, settings slots, Wi-Fi state, the CSV file and the firmware sink. All state sits
 * behind one mutex, taken by handle and by each setter; the private helpers expect it to be held
 * already. The clock is a base time plus the steady-clock instant it was set, and
 * tick_clock_into_registers copies the current time into registers 0x02 to 0x07 before register
 * reads. Register writes take two frames: 0xFE fills buffer_, then 0xFD commits it.
 */
#include "recorder_model.h"

#include <algorithm>
#include <cstdlib>

namespace vurnal::sim {

namespace {

int days_in(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 and 2024 get 29 days, 2100 gets 28.
    if (m == 2) return ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 29 : 28;
    return kDays[m - 1];
}

// Days since 2000-01-01.
int64_t day_number(int y, int m, int d) {
    int64_t n = 0;
    // days_in(yy, 2) is used only to test for a leap year. Example: 2001-03-01 gives 366 + 31 + 28
    // + 0 = 425.
    for (int yy = 2000; yy < y; ++yy) n += days_in(yy, 2) == 29 ? 366 : 365;
    for (int mm = 1; mm < m; ++mm) n += days_in(y, mm);
    return n + d - 1;
}

int64_t to_seconds(const SimCivil& c) {
    return day_number(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

Frame status(uint8_t s) {
    Frame f{};
    f[0] = s;
    return f;
}

Frame rejected() {
    Frame f{};
    f[0] = 0xF1;
    f[1] = 0xF1;
    return f;
}

// Little-endian: bytes 01 02 00 00 read as 0x0201.
uint32_t u32le(const Frame& f, size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}

}  // namespace

SimCivil add_seconds(const SimCivil& c, int64_t seconds) {
    int64_t t = to_seconds(c) + seconds;
    SimCivil out;
    // Division truncates toward zero, so a negative remainder is moved into 0..86399 by borrowing
    // a day. Example: t = -1 gives days -1 and rest 86399, which is 23:59:59.
    int64_t days = t / 86400;
    int64_t rest = t % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    out.hour = int(rest / 3600);
    out.minute = int(rest / 60 % 60);
    out.second = int(rest % 60);
    // Strips whole years, then whole months, leaving the zero-based day. Example: t = 86400·60 +
    // 3661 gives days 60, which is below 2000's 366. January (31) and leap February (29) then
    // leave day 1, giving 2000-03-01 01:01:01.
    int y = 2000;
    while (days >= (days_in(y, 2) == 29 ? 366 : 365)) days -= days_in(y++, 2) == 29 ? 366 : 365;
    int m = 1;
    while (days >= days_in(y, m)) days -= days_in(y, m++);
    out.year = y;
    out.month = m;
    out.day = int(days) + 1;
    return out;
}

// The clock starts at SimCivil's default values, counted from construction.
RecorderModel::RecorderModel(Family f) : family_(f), clock_set_at_(std::chrono::steady_clock::now()) {
    if (f == Family::Current) {
        regs_[0x00] = 4;     // M563 with display and event selection
        regs_[0x01] = 13;    // firmware number
        const uint8_t mac[6] = {0xA4, 0xCF, 0x12, 0x0B, 0x3E, 0x01};
        std::copy(mac, mac + 6, regs_.begin() + 0x13);
        regs_[0x19] = 17;    // contrast
        regs_[0x1A] = 85;    // brightness step 5
        regs_[0x1B] = 0x40;  // icons on
        regs_[0x1C] = 25;    // idle brightness step 3
        regs_[0x1D] = 160;   // clock battery
        regs_[0x1E] = 0xA1;  // time policy supported
        regs_[0x27] = 0xD1;
        // 0xC0 requires register 0x28 to be 1 before it opens the CSV file. The Older family
        // leaves it zero, so its CSV opens answer F1.
        regs_[0x28] = 1;
        regs_[0x29] = 0xC1;
    } else {
        regs_[0x00] = 1;  // M562
        regs_[0x01] = 3;
    }
}

std::optional<Frame> RecorderModel::handle(const Frame& frame) {
    std::lock_guard lock(m_);
    // Every frame is recorded first, so frames_seen also holds frames the faults silence or
    // reject.
    seen_.push_back(frame);
    if (silence_) return std::nullopt;
    if (silence_next_ > 0) {
        --silence_next_;
        return std::nullopt;
    }
    // 0xFB data frames bypass the reject fault but still use up fault_silence_next.
    if (frame[0] == 0xFB) {  // firmware data is streamed without answers
        handle_locked(frame);
        return std::nullopt;
    }
    // reject_after_ lets answered frames pass first. Example: fault_reject_next(2, 1) answers the
    // next frame normally, answers the two after it with F1 F1, then resumes.
    if (reject_next_ > 0) {
        if (reject_after_ > 0) {
            --reject_after_;
            return handle_locked(frame);
        }
        --reject_next_;
        return rejected();
    }
    return handle_locked(frame);
}

void RecorderModel::tick_clock_into_registers() {
    // Counts whole seconds only; the fraction is truncated.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - clock_set_at_);
    const SimCivil c = add_seconds(clock_base_, elapsed.count());
    regs_[0x02] = uint8_t(c.second);
    regs_[0x03] = uint8_t(c.minute);
    regs_[0x04] = uint8_t(c.hour);
    regs_[0x05] = uint8_t(c.day);
    regs_[0x06] = uint8_t(c.month);
    regs_[0x07] = uint8_t(c.year - 2000);
}

Frame RecorderModel::answer_read(uint32_t address, uint8_t count) {
    Frame a{};
    // At most 63 data bytes fit after the status byte.
    count = std::min<uint8_t>(count, 63);
    // Addresses from 0x200000 read the 256-byte register window. An offset past 0xFF is rejected,
    // and a read that runs past the end stops there, leaving the rest of the frame zero.
    if (address >= 0x200000) {
        tick_clock_into_registers();
        const uint32_t off = address - 0x200000;
        if (off > 0xFF) return rejected();
        a[0] = 0xF0;
        for (uint32_t i = 0; i < count && off + i < 256; ++i) a[1 + i] = regs_[off + i];
        return a;
    }
    // memory_end_ defaults to 0x200000, so this limit applies only after set_event_memory_end.
    if (family_ == Family::Older && address >= memory_end_) return status(0xF1);
    a[0] = 0xF0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = address + i;
        // Records are keyed by their 16-aligned start, so address 0x25 reads byte 5 of the record
        // at 0x20. A read may span several records, and bytes of absent records read 0xFF.
        auto it = events_.find(at / 16 * 16);
        a[1 + i] = it == events_.end() ? 0xFF : it->second[at % 16];
    }
    return a;
}

std::optional<Frame> RecorderModel::firmware_clock_write() {
    Frame a{};
    a[0] = 0xF0;
    // A configured tail replaces the whole computation and leaves the clock untouched.
    if (clock_write_tail_) {
        for (size_t i = 0; i < clock_write_tail_->size() && i + 1 < a.size(); ++i) a[1 + i] = (*clock_write_tail_)[i];
        return a;
    }
    // Needs six bytes from the preceding 0xFE frame, in the order second, minute, hour, day,
    // month, year minus 2000.
    if (buffer_.size() < 6) return rejected();
    tick_clock_into_registers();
    const SimCivil now{2000 + regs_[7], regs_[6], regs_[5], regs_[4], regs_[3], regs_[2]};
    const SimCivil wanted{2000 + buffer_[5], buffer_[4], buffer_[3], buffer_[2], buffer_[1], buffer_[0]};
    const int64_t diff = to_seconds(wanted) - to_seconds(now);
    a[1] = 0xA2;
    // Within ±5 seconds the clock is kept and diff is sent as an 8-byte little-endian
    // two's-complement value. Example: wanted 3 s behind now gives -3, sent as FD FF FF FF FF FF
    // FF FF. Otherwise the clock is reset to the wanted time.
    if (std::llabs(diff) <= 5) {
        a[2] = 2;
        a[3] = 1;
        for (int i = 0; i < 8; ++i) a[4 + i] = uint8_t(uint64_t(diff) >> (8 * i));
    } else {
        clock_base_ = wanted;
        clock_set_at_ = std::chrono::steady_clock::now();
        a[2] = 1;
    }
    return a;
}

void RecorderModel::save_buffer(uint8_t offset) {
    // The faulted offset skips the copy entirely, while the caller still answers F0.
    if (ignore_writes_to_ == offset) return;
    for (size_t i = 0; i < buffer_.size() && offset + i < 256; ++i) regs_[offset + i] = buffer_[i];
    // A write at 0x02 covers the clock registers. Resetting the base keeps the next tick from
    // overwriting them with the old time.
    if (offset == 0x02 && buffer_.size() >= 6) {
        clock_base_ = SimCivil{2000 + buffer_[5], buffer_[4], buffer_[3], buffer_[2], buffer_[1], buffer_[0]};
        clock_set_at_ = std::chrono::steady_clock::now();
    }
}

std::optional<Frame> RecorderModel::handle_locked(const Frame& f) {
    Frame a{};
    switch (f[0]) {
    case 0xFC: {
        if (f[1] != 0x0B) return rejected();
        // The address is big-endian in bytes 2 to 5, and byte 6 is the byte count.
        const uint32_t address = uint32_t(f[2]) << 24 | uint32_t(f[3]) << 16 | uint32_t(f[4]) << 8 | f[5];
        return answer_read(address, f[6]);
    }
    case 0xFE: {
        // f[1] is an end index within the frame, so the data is bytes 2 up to f[1]; f[1] = 8
        // stores 6 bytes. The 2..64 range keeps the copy inside the frame.
        if (f[1] < 2 || f[1] > 64) return rejected();
        buffer_.assign(f.begin() + 2, f.begin() + f[1]);
        return status(0xF0);
    }
    case 0xFD: {
        // f[5] is the target register offset. Offset 0x21 goes to the clock-write path instead of
        // a register copy.
        if (f[1] != 0x06 || f[3] != 0x20) return rejected();
        if (f[5] == 0x21) return firmware_clock_write();
        save_buffer(f[5]);
        return status(0xF0);
    }
    case 0xBB:
        events_.clear();
        erased_ = true;
        return status(0xF0);
    case 0xF5: {
        const std::string& v = slots_[f[1]];
        // The length is capped by the count requested in f[2] and by 60 bytes.
        const size_t n = std::min<size_t>(v.size(), std::min<size_t>(f[2], 60));
        a[0] = 0xF0;
        a[1] = uint8_t(n);
        std::copy_n(v.begin(), n, a.begin() + 2);
        return a;
    }
    case 0xF9: {
        // f[1] counts the slot byte plus the value, so the value is f[1] - 1 bytes starting at
        // byte 3. The cap of 60 value bytes keeps it inside the frame.
        if (f[1] < 1 || f[1] > 61) return rejected();
        slots_[f[2]] = std::string(f.begin() + 3, f.begin() + 3 + (f[1] - 1));
        return status(0xF0);
    }
    case 0xF8: {
        a[0] = 0xF0;
        // Sends 1 for connected and 2 otherwise. The network name, capped at 58 bytes, fills the
        // frame from byte 6.
        a[4] = wifi_connected_ ? 1 : 2;
        const size_t n = std::min<size_t>(wifi_network_.size(), 58);
        a[5] = uint8_t(n);
        std::copy_n(wifi_network_.begin(), n, a.begin() + 6);
        return a;
    }
    case 0xF4: {
        a[0] = 0xF0;
        // f[1] = 0 asks for the count; otherwise f[2] indexes the list.
        if (f[1] == 0) {
            a[1] = uint8_t(networks_.size());
            return a;
        }
        if (f[2] >= networks_.size()) return rejected();
        const SimNetwork& n = networks_[f[2]];
        a[2] = uint8_t(n.signal);
        const size_t len = std::min<size_t>(n.name.size(), 59 - 5);
        // Holds the full name length, even when only the first 54 bytes are copied.
        a[4] = uint8_t(n.name.size());
        std::copy_n(n.name.begin(), len, a.begin() + 5);
        return a;
    }
    case 0xF2:
        slots_.erase(1);
        slots_.erase(2);
        wifi_connected_ = false;
        wifi_network_.clear();
        a[0] = 0xF0;
        a[1] = 0x01;
        return a;
    case 0xB0: case 0xB1: case 0xB2: case 0xB3: {
        static constexpr uint8_t kReg[] = {0x19, 0x1A, 0x1B, 0x1C};
        // B0 to B3 store f[1] in registers 0x19 to 0x1C in that order and echo the value back.
        regs_[kReg[f[0] - 0xB0]] = f[1];
        a[0] = 0xF0;
        a[1] = f[1];
        return a;
    }
    case 0xC0: {
        if (regs_[0x28] != 1) return status(0xF1);
        // Every open hands out the same nonzero handle and reopens a closed file. The answer
        // carries the size and the handle, both little-endian.
        csv_handle_ = 0x5A17;
        csv_closed_ = false;
        a[0] = 0xF0;
        const uint32_t size = uint32_t(csv_.size());
        for (int i = 0; i < 4; ++i) a[1 + i] = uint8_t(size >> (8 * i));
        for (int i = 0; i < 4; ++i) a[5 + i] = uint8_t(csv_handle_ >> (8 * i));
        return a;
    }
    case 0xC1: {
        const uint32_t handle = u32le(f, 1), offset = u32le(f, 5);
        const uint8_t count = f[9];
        // A count from 1 to 62 fits after the two header bytes, and the chunk must lie inside the
        // file.
        if (handle != csv_handle_ || handle == 0 || count == 0 || count > 62 || offset + count > csv_.size())
            return status(0xF1);
        // Example: with the fault set at offset 124, a request for 62 bytes there answers 61.
        const uint8_t sent = csv_short_at_ == offset ? uint8_t(count - 1) : count;
        a[0] = 0xF0;
        a[1] = sent;
        std::copy_n(csv_.begin() + offset, sent, a.begin() + 2);
        return a;
    }
    case 0xC2: {
        // Handle 0 means no file is open, so a second close answers F1.
        if (u32le(f, 1) != csv_handle_ || csv_handle_ == 0) return status(0xF1);
        csv_handle_ = 0;
        csv_closed_ = true;
        return status(0xF0);
    }
    case 0xFA: {
        if (reject_ota_) return status(0xF1);
        // The expected size is little-endian in bytes 1 to 4, and a new start discards earlier
        // data.
        ota_expected_ = u32le(f, 1);
        ota_data_.clear();
        ota_done_ = false;
        return status(0xF0);
    }
    case 0xFB: {
        // Chunks that arrive without a prior 0xFA, or that claim more than 62 bytes, are dropped.
        if (!ota_expected_ || f[1] > 62) return std::nullopt;
        ota_data_.insert(ota_data_.end(), f.begin() + 2, f.begin() + 2 + f[1]);
        // A chunk shorter than 62 bytes ends the transfer, and completion is judged only then, by
        // total size. Example: 130 bytes arrive as 62, 62 and 6. For 124 bytes, the two full
        // chunks leave ota_done_ unchanged until an empty chunk follows.
        if (f[1] < 62) ota_done_ = ota_data_.size() == *ota_expected_;
        return std::nullopt;
    }
    default: return rejected();
    }
}

void RecorderModel::set_model_byte(uint8_t b) { std::lock_guard l(m_); regs_[0] = b; }
void RecorderModel::set_firmware(uint8_t fw) { std::lock_guard l(m_); regs_[1] = fw; }
void RecorderModel::set_mac(std::array<uint8_t, 6> mac) { std::lock_guard l(m_); std::copy(mac.begin(), mac.end(), regs_.begin() + 0x13); }
void RecorderModel::set_register(uint8_t o, uint8_t v) { std::lock_guard l(m_); regs_[o] = v; }
uint8_t RecorderModel::register_value(uint8_t o) const { std::lock_guard l(m_); return regs_[o]; }
void RecorderModel::set_clock(const SimCivil& c) {
    std::lock_guard l(m_);
    clock_base_ = c;
    clock_set_at_ = std::chrono::steady_clock::now();
}
SimCivil RecorderModel::clock() const {
    std::lock_guard l(m_);
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - clock_set_at_);
    // Computes the current time without writing it into the registers.
    return add_seconds(clock_base_, elapsed.count());
}
// The address is aligned down to 16, so any address inside a record replaces that whole record.
void RecorderModel::put_event(uint32_t address, const std::array<uint8_t, 16>& r) { std::lock_guard l(m_); events_[address / 16 * 16] = r; }
void RecorderModel::set_event_memory_end(uint32_t end) { std::lock_guard l(m_); memory_end_ = end; }
// The card bytes occupy registers 0x0B to 0x0F.
void RecorderModel::set_card(std::array<uint8_t, 5> card) { std::lock_guard l(m_); std::copy(card.begin(), card.end(), regs_.begin() + 0x0B); }
void RecorderModel::set_slot(uint8_t s, const std::string& v) { std::lock_guard l(m_); slots_[s] = v; }
std::string RecorderModel::slot(uint8_t s) const {
    std::lock_guard l(m_);
    auto it = slots_.find(s);
    return it == slots_.end() ? std::string() : it->second;
}
void RecorderModel::set_wifi(bool c, const std::string& n) { std::lock_guard l(m_); wifi_connected_ = c; wifi_network_ = n; }
void RecorderModel::set_networks(std::vector<SimNetwork> list) { std::lock_guard l(m_); networks_ = std::move(list); }
void RecorderModel::set_csv(std::string content) { std::lock_guard l(m_); csv_ = std::move(content); }
void RecorderModel::set_reject_ota(bool r) { std::lock_guard l(m_); reject_ota_ = r; }
void RecorderModel::set_clock_write_result(std::optional<std::vector<uint8_t>> t) { std::lock_guard l(m_); clock_write_tail_ = std::move(t); }
std::vector<uint8_t> RecorderModel::firmware_received() const { std::lock_guard l(m_); return ota_data_; }
bool RecorderModel::ota_complete() const { std::lock_guard l(m_); return ota_done_; }
void RecorderModel::fault_csv_short_chunk_at(uint32_t o) { std::lock_guard l(m_); csv_short_at_ = o; }
bool RecorderModel::csv_closed() const { std::lock_guard l(m_); return csv_closed_; }
bool RecorderModel::erased() const { std::lock_guard l(m_); return erased_; }
void RecorderModel::fault_silence(bool on) { std::lock_guard l(m_); silence_ = on; }
void RecorderModel::fault_silence_next(int n) { std::lock_guard l(m_); silence_next_ = n; }
void RecorderModel::fault_reject_next(int n, int after) {
    std::lock_guard l(m_);
    reject_next_ = n;
    reject_after_ = after;
}
void RecorderModel::fault_zero_frame_before_answer(bool on) { std::lock_guard l(m_); zero_first_ = on; }
void RecorderModel::fault_split_answers(bool on) { std::lock_guard l(m_); split_ = on; }
void RecorderModel::fault_ignore_writes_to(uint8_t o) { std::lock_guard l(m_); ignore_writes_to_ = o; }
bool RecorderModel::split_answers() const { std::lock_guard l(m_); return split_; }
bool RecorderModel::zero_frame_first() const { std::lock_guard l(m_); return zero_first_; }
std::vector<Frame> RecorderModel::frames_seen() const { std::lock_guard l(m_); return seen_; }
void RecorderModel::clear_frames_seen() { std::lock_guard l(m_); seen_.clear(); }

}  // namespace vurnal::sim
