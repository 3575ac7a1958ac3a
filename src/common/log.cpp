/*
 * Routes every named logger through one shared distributing sink held in a lazily built registry.
 * The terminal sink is attached when the registry is first used; init_logging adds a truncated
 * file sink, and shutdown_logging flushes and detaches it again. get creates and registers one
 * logger per target name under the registry mutex, and returns the existing logger when the name
 * is already known. Every sink formats with make_formatter, which writes UTC time and renders the
 * level through UpperLevelFlag under the custom '*' flag.
 */
#include "log.h"

#include <spdlog/details/file_helper.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>

#include <cstdio>
#include <mutex>

namespace vurnal::log {
namespace {

// Upper-case level names: ERROR, WARN, INFO (DEBUG and TRACE are never written).
class UpperLevelFlag final : public spdlog::custom_flag_formatter {
public:
    // Maps spdlog's level to the printed name; critical is also printed as ERROR, and any other
    // value (off) as OFF.
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        std::string_view name;
        switch (msg.level) {
        case spdlog::level::trace: name = "TRACE"; break;
        case spdlog::level::debug: name = "DEBUG"; break;
        case spdlog::level::info: name = "INFO"; break;
        case spdlog::level::warn: name = "WARN"; break;
        case spdlog::level::err: name = "ERROR"; break;
        case spdlog::level::critical: name = "ERROR"; break;
        default: name = "OFF"; break;
        }
        dest.append(name.data(), name.data() + name.size());
    }
    // spdlog clones custom flags when a formatter is copied; the flag holds no state, so a fresh
    // instance is enough.
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<UpperLevelFlag>(); }
};

// Warnings and errors go to standard error, the rest to standard output.
class TerminalSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t buf;
        // formatter_ is the one installed by set_formatter in Registry; base_sink holds its mutex
        // while sink_it_ runs.
        formatter_->format(msg, buf);
        // warn, err and critical go to stderr; info and below to stdout.
        FILE* out = msg.level >= spdlog::level::warn ? stderr : stdout;
        std::fwrite(buf.data(), 1, buf.size(), out);
        // Each message is flushed at once, so it reaches the terminal before the next one is
        // written.
        std::fflush(out);
    }
    void flush_() override {
        std::fflush(stdout);
        std::fflush(stderr);
    }
};

// The mutex serialises logger creation and swaps of file_sink; every logger shares the one
// dist_sink, so adding or removing a sink there affects all of them.
struct Registry {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks;
    std::shared_ptr<spdlog::sinks::sink> file_sink;
    Registry() {
        sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
        auto term = std::make_shared<TerminalSink>();
        term->set_formatter(make_formatter());
        sinks->add_sink(term);
    }
};

// Function-local static: built once on first call with thread-safe initialisation, so the terminal
// sink exists before any logger is created.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::unique_ptr<spdlog::formatter> make_formatter() {
    auto f = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
    f->add_flag<UpperLevelFlag>('*');
    f->set_pattern("%H:%M:%S [%*] %v");
    return f;
}

// The lock makes the look-up and register_logger one step; spdlog throws when a name is registered
// twice, which two threads asking for the same new target could otherwise cause.
std::shared_ptr<spdlog::logger> get(std::string_view sub) {
    std::string name(kRoot);
    if (!sub.empty()) {
        name += "::";
        name += sub;
    }
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto existing = spdlog::get(name)) return existing;
    auto logger = std::make_shared<spdlog::logger>(name, r.sinks);
    // Level info drops debug and trace; flush_on(info) flushes after every written message, so the
    // file stays current.
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    spdlog::register_logger(logger);
    return logger;
}

// Returns an empty string on success.
std::string init_logging(const std::string& log_path) {
    auto& r = registry();
    std::shared_ptr<spdlog::sinks::sink> file;
    try {
        // Truncate means each run starts with an empty file; a file that cannot be opened throws
        // spdlog_ex, whose text is returned with the registry left unchanged.
        file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(log_path, /*truncate=*/true);
    } catch (const spdlog::spdlog_ex& e) {
        return e.what();
    }
    file->set_formatter(make_formatter());
    std::lock_guard lock(r.mutex);
    // A second call replaces the earlier file sink instead of writing to both files.
    if (r.file_sink) r.sinks->remove_sink(r.file_sink);
    r.file_sink = file;
    r.sinks->add_sink(file);
    return {};
}

void shutdown_logging() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.file_sink) {
        // Flushed before removal so buffered lines reach the file.
        r.file_sink->flush();
        r.sinks->remove_sink(r.file_sink);
        r.file_sink.reset();
    }
}

}  // namespace vurnal::log
