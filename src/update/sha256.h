#pragma once
// SHA-256 over streamed data, given as lower-case hexadecimal text.
#include <memory>
#include <string>
#include <string_view>

namespace vurnal::update {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(std::string_view data);
    // 64 lower-case hexadecimal digits; the object is spent afterwards.
    std::string hex();

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

std::string sha256_hex(std::string_view data);
// Digest of a whole file; empty text when it cannot be read.
std::string sha256_file_hex(const std::string& path);

}  // namespace vurnal::update
