#include "update/update_config.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vurnal::update {

net::HttpConfig UpdateConfig::http(long connect_ms, long timeout_ms) const {
    net::HttpConfig c;
    c.connect_timeout_ms = connect_ms;
    c.timeout_ms = timeout_ms;
    c.ca_file = ca_file;
    c.connect_to = connect_to;
    c.follow_redirects = true;
    return c;
}

net::Result<std::filesystem::path> UpdateConfig::work_dir() const {
    std::error_code ec;
    std::filesystem::path base = temp_dir.empty() ? std::filesystem::temp_directory_path(ec) : temp_dir;
    if (ec) return net::Error{ec.message(), net::ErrorKind::File, 0};
    std::filesystem::path dir = base / ("zenthrovak-update-" + std::to_string(::getuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return net::Error{"cannot create " + dir.string() + ": " + std::strerror(errno), net::ErrorKind::File, 0};
    struct stat st{};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return net::Error{"unsafe temporary folder " + dir.string(), net::ErrorKind::File, 0};
    return dir;
}

bool is_transient(const net::Error& e) {
    switch (e.kind) {
        case net::ErrorKind::Timeout:
        case net::ErrorKind::Connect:
        case net::ErrorKind::Send:
        case net::ErrorKind::Receive:
        case net::ErrorKind::UnexpectedEof: return true;
        case net::ErrorKind::Status: return e.status == 429 || (e.status >= 500 && e.status <= 599);
        default: return false;
    }
}

}  // namespace vurnal::update
