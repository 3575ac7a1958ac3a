/*
 * Plays an update download service over the loopback server, usually with TLS. Tests load a
 * manifest and files by path, then set faults. handle logs each request and answers under mutex_:
 * queued error statuses come first, then the manifest, then files, whole or by byte range, with
 * optional short bodies and delays.
 */
#include "update_service_sim.h"

namespace vurnal::sim {

UpdateServiceSim::UpdateServiceSim(SSL_CTX* tls)
    : server_([this](const HttpRequestIn& r) { return handle(r); }, tls) {}

void UpdateServiceSim::set_manifest(std::string json) {
    std::lock_guard lock(mutex_);
    manifest_ = std::move(json);
}
void UpdateServiceSim::set_file(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
}
void UpdateServiceSim::set_faults(ServiceFaults f) {
    std::lock_guard lock(mutex_);
    faults_ = std::move(f);
}
std::vector<std::string> UpdateServiceSim::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

HttpResponseOut UpdateServiceSim::handle(const HttpRequestIn& req) {
    std::lock_guard lock(mutex_);
    auto range_it = req.headers.find("range");
    // Logged as e.g. "GET /fw.bin Range: bytes=0-99".
    requests_.push_back(req.method + " " + req.path + (range_it != req.headers.end() ? " Range: " + range_it->second : ""));
    // Statuses queue per path and each request uses up one: with {503, 429} for "/fw.bin" the
    // first two requests fail, in that order, and the third is served.
    if (auto it = faults_.statuses.find(req.path); it != faults_.statuses.end() && !it->second.empty()) {
        int status = it->second.front();
        it->second.erase(it->second.begin());
        return HttpResponseOut::json("{\"error\":\"busy\"}", status);
    }
    // The manifest is answered even if never set.
    if (req.path == "/manifest.json") return HttpResponseOut::json(manifest_);
    auto f = files_.find(req.path);
    if (f == files_.end()) return HttpResponseOut::json("{}", 404);
    const std::string& data = f->second;
    HttpResponseOut out;
    out.headers.emplace_back("Content-Type", "application/octet-stream");
    if (range_it != req.headers.end() && !faults_.ignore_ranges) {
        // "bytes=a-b"
        const std::string& r = range_it->second;
        size_t eq = r.find('='), dash = r.find('-');
        size_t a = std::stoul(r.substr(eq + 1, dash - eq - 1));
        // The end is clipped to the last byte: "bytes=100-199" on a 150-byte file sends bytes
        // 100-149 with Content-Range "bytes 100-149/150".
        size_t b = std::min(std::stoul(r.substr(dash + 1)), data.size() - 1);
        out.status = 206;
        out.body = data.substr(a, b - a + 1);
        std::string total = faults_.content_range_total.empty() ? std::to_string(data.size()) : faults_.content_range_total;
        out.headers.emplace_back("Content-Range", "bytes " + std::to_string(a) + "-" + std::to_string(b) + "/" + total);
    } else {
        out.body = data;
    }
    if (auto s = faults_.short_body.find(req.path); s != faults_.short_body.end()) {
        out.headers.emplace_back("Content-Length", std::to_string(out.body.size()));
        // The declared Content-Length stays the full body, so the server does not add its own and
        // the client gets fewer bytes than announced.
        out.send_only = s->second;
    }
    if (auto d = faults_.delay.find(req.path); d != faults_.delay.end()) out.delay = d->second;
    return out;
}

}  // namespace vurnal::sim
