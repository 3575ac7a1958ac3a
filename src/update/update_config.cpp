/*
 * Loads where the update service is and builds the HTTP settings and working folder for fetching
 * from it. load_update_config reads the settings file, read_update_service_setting parses it
 * strictly, and service_origin reduces the url to scheme, host and port with libcurl's URL parser.
 * Any fault leaves service_url empty, which has_service reports as no service. work_dir creates or
 * reuses a per-user folder and refuses it unless it is a real directory owned by the user with no
 * group or other access.
 */
#include "update/update_config.h"

#include "common/log.h"
#include "common/json_reader.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace vurnal::update {
namespace {

namespace fs = std::filesystem;

// One part of a parsed address; nullopt when the address has none.
std::optional<std::string> url_part(CURLU* url, CURLUPart which) {
    char* part = nullptr;
    // curl_url_get reports an absent part as an error code, which becomes nullopt; the returned
    // copy is released with curl_free.
    if (curl_url_get(url, which, &part, 0) != CURLUE_OK || part == nullptr) return std::nullopt;
    std::string text(part);
    curl_free(part);
    return text;
}

// "https://host[:port]" from the setting's address, or the fault. The fault
// texts do not repeat the address, which might carry a password.
net::Result<std::string> service_origin(const std::string& text) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url) return net::Error::other("out of memory");
    if (CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK)
        return net::Error::other(std::string("`url` nie jest prawidłowym adresem: ") + curl_url_strerror(rc));
    if (url_part(url.get(), CURLUPART_USER) || url_part(url.get(), CURLUPART_PASSWORD) ||
        url_part(url.get(), CURLUPART_OPTIONS))
        return net::Error::other("`url` nie może zawierać nazwy użytkownika ani hasła");
    const auto scheme = url_part(url.get(), CURLUPART_SCHEME);
    if (scheme != "https") return net::Error::other("`url` musi być adresem https");
    const auto path = url_part(url.get(), CURLUPART_PATH);
    if ((path && *path != "/" && !path->empty()) || url_part(url.get(), CURLUPART_QUERY) ||
        url_part(url.get(), CURLUPART_FRAGMENT))
        return net::Error::other("`url` ma podawać tylko serwer, bez ścieżki (manifest jest zawsze w /manifest.json)");
    const auto host = url_part(url.get(), CURLUPART_HOST);
    if (!host || host->empty()) return net::Error::other("`url` nie podaje serwera");
    std::string origin = "https://" + *host;
    if (auto port = url_part(url.get(), CURLUPART_PORT)) origin += ":" + *port;
    return origin;
}

}  // namespace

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
    // The uid in the name keeps users apart: uid 1000 gets zenthrovak-update-1000.
    std::filesystem::path dir = base / ("zenthrovak-update-" + std::to_string(::getuid()));
    // An existing folder is accepted here and vetted by the lstat check below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return net::Error{"cannot create " + dir.string() + ": " + std::strerror(errno), net::ErrorKind::File, 0};
    struct stat st{};
    // lstat does not follow a link, so a link planted at that name fails S_ISDIR; a folder with
    // mode 0755 fails because 0755 & 077 is 055.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return net::Error{"unsafe temporary folder " + dir.string(), net::ErrorKind::File, 0};
    return dir;
}

net::Result<UpdateServiceSetting> read_update_service_setting(std::string_view text, const fs::path& folder) {
    UpdateServiceSetting setting;
    std::string url;
    try {
        const json::Value v = json::parse(text);
        json::Fields f(v, {{"url"}, {"ca_file"}}, "struct UpdateService");
        if (const json::Value* x = f.req(0)) url = json::read_string(*x);
        if (const json::Value* x = f.opt(1)) setting.ca_file = json::read_string(*x);
        f.finish();
    } catch (const json::ReadError& e) {
        return net::Error::other(e.what());
    }
    auto origin = service_origin(url);
    if (!origin) return origin.error();
    setting.url = std::move(*origin);
    if (!setting.ca_file.empty()) {
        // A relative ca_file is taken from the settings file's folder, and the joined path is what
        // gets stored.
        fs::path ca = fs::path(setting.ca_file).is_absolute() ? fs::path(setting.ca_file) : folder / setting.ca_file;
        std::error_code ec;
        if (!fs::is_regular_file(ca, ec)) return net::Error::other("plik CA " + ca.string() + " nie istnieje");
        setting.ca_file = ca.string();
    }
    return setting;
}

UpdateConfig load_update_config(const fs::path& file) {
    auto log = log::get("update");
    UpdateConfig config;
    std::error_code ec;
    const fs::file_type type = fs::status(file, ec).type();
    // A missing file is the normal no-service case and is only logged as info.
    if (type == fs::file_type::not_found) {
        log->info("{} (brak pliku {})", kNoUpdateServiceText, file.string());
        return config;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A directory or other non-regular file is not read and falls through to the read error below.
    if (type == fs::file_type::regular && in) text << in.rdbuf();
    net::Result<UpdateServiceSetting> setting =
        type == fs::file_type::regular && in && !in.bad()
            ? read_update_service_setting(text.str(), file.parent_path())
            : net::Result<UpdateServiceSetting>(net::Error::other("nie można odczytać pliku"));
    if (!setting) {
        log->error("Nieprawidłowy plik ustawień serwera aktualizacji {}: {}", file.string(), setting.error().text);
        return config;
    }
    config.service_url = setting->url;
    config.ca_file = setting->ca_file;
    log->info("Serwer aktualizacji: {}", config.service_url);
    return config;
}

}  // namespace vurnal::update
