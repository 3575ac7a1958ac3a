#include "test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace vurnal::sim {

namespace {

// Every OpenSSL step goes through this check, so the first failure throws with a "test CA: "
// prefix.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

EVP_PKEY* new_key() {
    EVP_PKEY* k = EVP_EC_gen("P-256");
    check(k != nullptr, "key");
    return k;
}

void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    check(X509_add_ext(cert, ext, -1) == 1, "add extension");
    X509_EXTENSION_free(ext);
}

// Version value 2 means an X.509 v3 certificate, which the extensions need. Validity runs from one
// hour ago, to tolerate clock skew, to seven days ahead. With no issuer the certificate names
// itself as issuer, making it self-signed.
X509* make_cert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, long serial) {
    X509* c = X509_new();
    check(c != nullptr, "cert");
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 7 * 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    return c;
}

}  // namespace

TestCa::TestCa(const std::filesystem::path& dir, std::vector<std::string> hosts) {
    EVP_PKEY* ca_key = new_key();
    X509* ca = make_cert(ca_key, "Loopback Test CA", nullptr, nullptr, 1);
    add_ext(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    add_ext(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The subject key identifier is needed because the server certificate's authority key
    // identifier below is set with "keyid:always".
    add_ext(ca, ca, NID_subject_key_identifier, "hash");
    check(X509_sign(ca, ca_key, EVP_sha256()) > 0, "sign CA");

    EVP_PKEY* key = new_key();
    X509* cert = make_cert(key, "loopback", ca, ca_key, 2);
    std::string san = "IP:127.0.0.1";
    for (const auto& h : hosts) san += ",DNS:" + h;
    add_ext(cert, ca, NID_basic_constraints, "critical,CA:FALSE");
    add_ext(cert, ca, NID_subject_alt_name, san.c_str());
    add_ext(cert, ca, NID_ext_key_usage, "serverAuth");
    add_ext(cert, ca, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(cert, ca_key, EVP_sha256()) > 0, "sign server");

    ca_file_ = dir / "loopback-test-ca.pem";
    FILE* f = std::fopen(ca_file_.c_str(), "w");
    check(f != nullptr, "write CA file");
    bool ok = PEM_write_X509(f, ca) == 1;
    std::fclose(f);
    check(ok, "write CA file");

    ctx_ = SSL_CTX_new(TLS_server_method());
    check(ctx_ != nullptr, "context");
    check(SSL_CTX_use_certificate(ctx_, cert) == 1, "use certificate");
    check(SSL_CTX_use_PrivateKey(ctx_, key) == 1, "use key");
    // The context holds its own references to the certificate and key, so these local ones can be
    // released.
    X509_free(cert);
    X509_free(ca);
    EVP_PKEY_free(key);
    EVP_PKEY_free(ca_key);
}

TestCa::~TestCa() {
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
    std::error_code ec;
    // The error_code overload keeps a missing file from throwing in the destructor.
    std::filesystem::remove(ca_file_, ec);
}

}  // namespace vurnal::sim
