// The manifest of the update service, fetched with the retry rule.
#include "common/log.h"
#include "update/downloads.h"

#include <thread>

namespace vurnal::update {

namespace {
// The largest manifest taken: a few KiB of entries and release notes, with ample room.
constexpr size_t kMaxManifestBytes = 256 * 1024;
}  // namespace

net::Result<UpdateManifest> fetch_update_manifest(const UpdateConfig& config) {
    // Without a service nothing is asked and nothing is logged.
    if (!config.has_service()) return net::Error::other(kNoUpdateServiceText);
    auto log = log::get("update");
    std::string base = config.service_url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string url = base + "/manifest.json";
    for (int attempt = 1;; ++attempt) {
        net::HttpClient client(config.http(config.manifest_connect_ms, config.manifest_timeout_ms));
        net::Error error;
        auto request = net::get_request(url);
        request.max_body = kMaxManifestBytes;
        auto r = client.send(request);
        if (!r) {
            error = r.error();
            if (error.kind != net::ErrorKind::Status)
                log->warn("Błąd pobierania manifestu aktualizacji ({}): {}", url, error.text);
        } else {
            auto m = parse_update_manifest(r->body);
            if (m) return m;
            error = m.error();
            log->warn("Błąd parsowania manifestu aktualizacji: {}", error.text);
        }
        if (!try_again(attempt, error)) return error;
        log->warn("Pobieranie aktualizacji: próba {}/3 nieudana, ponawiam: {}", attempt, error.text);
        std::this_thread::sleep_for(config.retry_pause);
    }
}

}  // namespace vurnal::update
