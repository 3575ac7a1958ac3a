/*
 * Computes SHA-256 through OpenSSL's EVP interface. The ok flag in Ctx records the first failure,
 * after which update does nothing and hex throws, so a broken digest is never returned.
 */
#include "update/sha256.h"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>

namespace vurnal::update {

struct Sha256::Ctx {
    EVP_MD_CTX* md = nullptr;
    bool ok = false;
};

Sha256::Sha256() : ctx_(std::make_unique<Ctx>()) {
    ctx_->md = EVP_MD_CTX_new();
    ctx_->ok = ctx_->md != nullptr && EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() {
    if (ctx_->md != nullptr) EVP_MD_CTX_free(ctx_->md);
}

void Sha256::update(std::string_view data) {
    if (ctx_->ok && !data.empty()) ctx_->ok = EVP_DigestUpdate(ctx_->md, data.data(), data.size()) == 1;
}

std::string Sha256::hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ctx_->ok || EVP_DigestFinal_ex(ctx_->md, out, &len) != 1) throw std::runtime_error("SHA-256 failed");
    // Finalising spends the context, so a second hex call throws.
    ctx_->ok = false;
    static const char* kHex = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < len; ++i) {
        // High nibble first: byte 171 gives "ab".
        s.push_back(kHex[out[i] >> 4]);
        s.push_back(kHex[out[i] & 15]);
    }
    return s;
}

std::string sha256_hex(std::string_view data) {
    Sha256 h;
    h.update(data);
    return h.hex();
}

std::string sha256_file_hex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    Sha256 h;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) h.update(std::string_view(buf, static_cast<size_t>(in.gcount())));
    if (in.bad()) return {};
    return h.hex();
}

}  // namespace vurnal::update
