#pragma once
// A certificate authority made at test time: a CA certificate written to a
// PEM file that clients trust explicitly, and a server context whose
// certificate it signed. Nothing is kept after the object is gone.
#include <filesystem>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace vurnal::sim {

class TestCa {
public:
    // hosts: DNS names of the server certificate; 127.0.0.1 is always added.
    TestCa(const std::filesystem::path& dir, std::vector<std::string> hosts);
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    const std::filesystem::path& ca_file() const { return ca_file_; }
    SSL_CTX* server_context() const { return ctx_; }

private:
    std::filesystem::path ca_file_;
    SSL_CTX* ctx_ = nullptr;
};

}  // namespace vurnal::sim
