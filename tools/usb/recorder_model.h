#pragma once
// A recorder as seen through its 64-byte register frames: register map,
// stored settings, sparse event memory, ticking civil clock, memory-card CSV
// file, firmware sink and fault injection. It answers only frames it received.
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::sim {

using Frame = std::array<uint8_t, 64>;

struct SimCivil {
    int year = 2025, month = 3, day = 14, hour = 8, minute = 15, second = 30;
};

struct SimNetwork {
    std::string name;
    int8_t signal = 0;
};

class RecorderModel {
public:
    enum class Family { Current, Older };
    explicit RecorderModel(Family f = Family::Current);

    // The answer to one frame; nothing when the recorder stays silent.
    std::optional<Frame> handle(const Frame& frame);

    // --- configuration (thread-safe) ---
    void set_model_byte(uint8_t b);
    void set_firmware(uint8_t fw);
    void set_mac(std::array<uint8_t, 6> mac);
    void set_register(uint8_t offset, uint8_t value);
    uint8_t register_value(uint8_t offset) const;
    void set_clock(const SimCivil& c);
    SimCivil clock() const;
    void put_event(uint32_t address, const std::array<uint8_t, 16>& record);
    void set_event_memory_end(uint32_t end);  // older recorders answer F1 past it
    void set_card(std::array<uint8_t, 5> card);
    void set_slot(uint8_t slot, const std::string& value);
    std::string slot(uint8_t slot) const;
    void set_wifi(bool connected, const std::string& network);
    void set_networks(std::vector<SimNetwork> list);
    void set_csv(std::string content);
    void set_reject_ota(bool reject);
    void set_clock_write_result(std::optional<std::vector<uint8_t>> answer_tail);  // bytes after F0 for 0x21 writes
    std::vector<uint8_t> firmware_received() const;
    bool ota_complete() const;
    bool erased() const;
    bool csv_closed() const;

    // --- faults ---
    void fault_silence(bool on);                  // answers nothing
    void fault_silence_next(int count);           // next frames get no answer
    // The `count` frames that follow the next `after` answered ones are answered F1 F1.
    void fault_reject_next(int count, int after = 0);
    void fault_zero_frame_before_answer(bool on); // a frame starting with 0x00 first
    void fault_split_answers(bool on);            // answers written in chunks
    void fault_ignore_writes_to(uint8_t offset);  // SAVEBUFFER acknowledged, register kept
    void fault_csv_short_chunk_at(uint32_t offset); // that CSV chunk answers one byte short
    bool split_answers() const;
    bool zero_frame_first() const;

    // Frames seen, for checks.
    std::vector<Frame> frames_seen() const;
    void clear_frames_seen();

private:
    std::optional<Frame> handle_locked(const Frame& f);
    Frame answer_read(uint32_t address, uint8_t count);
    void save_buffer(uint8_t offset);
    void tick_clock_into_registers();
    std::optional<Frame> firmware_clock_write();

    mutable std::mutex m_;
    Family family_;
    std::array<uint8_t, 256> regs_{};
    std::vector<uint8_t> buffer_;
    std::map<uint32_t, std::array<uint8_t, 16>> events_;
    uint32_t memory_end_ = 0x200000;
    std::map<uint8_t, std::string> slots_;
    bool wifi_connected_ = false;
    std::string wifi_network_;
    std::vector<SimNetwork> networks_;
    std::string csv_;
    uint32_t csv_handle_ = 0;
    bool reject_ota_ = false;
    std::optional<uint32_t> ota_expected_;
    std::vector<uint8_t> ota_data_;
    bool ota_done_ = false;
    bool erased_ = false;
    std::optional<std::vector<uint8_t>> clock_write_tail_;
    SimCivil clock_base_;
    std::chrono::steady_clock::time_point clock_set_at_;
    bool silence_ = false;
    int silence_next_ = 0;
    int reject_next_ = 0;
    int reject_after_ = 0;
    bool zero_first_ = false;
    bool split_ = false;
    std::optional<uint8_t> ignore_writes_to_;
    std::optional<uint32_t> csv_short_at_;
    bool csv_closed_ = false;
    std::vector<Frame> seen_;
};

// Civil date-time arithmetic used by the ticking clock.
SimCivil add_seconds(const SimCivil& c, int64_t seconds);

}  // namespace vurnal::sim
