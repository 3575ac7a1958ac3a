#pragma once
// What every harness shares: silent logs, a scratch folder per process, an
// input read piece by piece, and the check that stops a run on a broken rule.
#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/log.h"

namespace vurnal::fuzz {

// A rule of the program does not hold: the input is a finding.
[[noreturn]] inline void broken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, rule);
    std::fflush(stderr);
    std::abort();
}
#define FUZZ_RULE(cond) ((cond) ? (void)0 : ::vurnal::fuzz::broken(#cond, __FILE__, __LINE__))

// Every logger writes through one shared sink: switch it off, as the
// harnesses call the program's code millions of times.
inline void quiet_logs() {
    for (const auto& sink : log::get()->sinks()) sink->set_level(spdlog::level::off);
    spdlog::set_level(spdlog::level::off);
}

// One folder per process below the temporary folder, removed at exit.
inline const std::filesystem::path& scratch_dir() {
    struct Dir {
        std::filesystem::path path;
        Dir() {
            path = std::filesystem::temp_directory_path() / ("vurnal_fuzz_" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Dir dir;
    return dir.path;
}

// Writes the bytes as a whole file in the scratch folder; its path.
inline std::filesystem::path write_scratch(const std::string& name, std::string_view bytes) {
    const auto path = scratch_dir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The fuzzer's bytes taken from the front.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ == size_; }
    size_t left() const { return size_ - pos_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    // Up to n bytes.
    std::string_view take(size_t n) {
        n = std::min(n, left());
        std::string_view s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::string_view rest() { return take(left()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

inline std::string_view as_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vurnal::fuzz
