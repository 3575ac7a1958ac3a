/*
 * Each helper owns one resource for the length of a test. TempDir owns a uniquely named folder
 * that it deletes, EnvGuard one environment variable that it restores, and LogCapture a TempDir
 * whose file receives the process log until the capture is destroyed. write_file and read_file
 * move bytes unaltered, so tests can compare exact file contents.
 */
#pragma once
// Temporary folders, files, environment and log capture for the tests.
#include "common/log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace vurnal::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two random draws make name clashes between concurrent test processes unlikely, and the
        // folder is created at once.
        path_ = std::filesystem::temp_directory_path() / ("vurnal_app_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // An empty sub gives the folder itself.
    std::string str(const std::string& sub = {}) const { return sub.empty() ? path_.string() : (path_ / sub).string(); }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
    // Parent folders are created first. Binary mode writes the bytes without newline translation,
    // and the temporary stream closes at the end of the statement.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A file that cannot be opened supplies no characters, so the result is an empty string.
    ss << in.rdbuf();
    return ss.str();
}

// Sets an environment variable for the life of the object.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : name_(name) {
        // The previous value is kept only if the variable existed, which decides between restoring
        // it and unsetting it.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is stored, so the name must outlive the guard.
    const char* name_;
    std::optional<std::string> old_;
};

// Sends the process log to a temporary file and reads it back.
class LogCapture {
public:
    // dir_ is declared before path_ and so is built first, which lets path_ be taken from it.
    LogCapture() : path_(dir_.str("test.log")) { vurnal::log::init_logging(path_); }
    // The destructor body ends logging before the members are destroyed, so the log file is closed
    // by the time dir_ deletes it.
    ~LogCapture() { vurnal::log::shutdown_logging(); }
    std::string text() const { return read_file(path_); }
    bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }

private:
    TempDir dir_;
    std::string path_;
};

}  // namespace vurnal::test
