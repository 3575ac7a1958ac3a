#pragma once
// Process logging: one logger per subsystem target, all writing to the terminal
// and (after init_logging) to vurnal.log, as "HH:MM:SS [LEVEL] message" in UTC.
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <string_view>

namespace vurnal::log {

inline constexpr std::string_view kRoot = "zenthrovak_orvinkast";

// Opens (truncates) the log file and installs the file and terminal sinks.
// Returns an error text on failure; the terminal sink stays installed either way.
std::string init_logging(const std::string& log_path);

// Logger for a target below the root: get("db") is "zenthrovak_orvinkast::db";
// get("") is the root logger.
std::shared_ptr<spdlog::logger> get(std::string_view sub = {});

// Formatting pattern used by every sink (exposed for tests).
std::unique_ptr<spdlog::formatter> make_formatter();

// Detaches the file sink (tests and shutdown).
void shutdown_logging();

}  // namespace vurnal::log
