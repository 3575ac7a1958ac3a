/*
 * Fetches a reference UTC time by SNTP and falls back to the computer clock. query() runs
 * query_ntp, which resolves the host on a detached thread, waits at most lookup_timeout, then
 * tries up to two IPv4 addresses in turn through exchange. exchange opens a connected UDP socket,
 * sends a request carrying a fresh nonce, and passes the reply with the monotonic send and receive
 * instants to evaluate_ntp_reply. Whatever the outcome, query stores and returns the result.
 * NtpNetwork's methods are virtual so tests can replace resolution and sockets.
 */
#include "device/time/ntp_client.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include "common/channel.h"
#include "common/log.h"

namespace vurnal::device {

namespace {

std::string os_error(int err) { return std::strerror(err); }

class PosixUdpSocket final : public NtpSocket {
public:
    explicit PosixUdpSocket(int fd) : fd_(fd) {}
    ~PosixUdpSocket() override { ::close(fd_); }
    // A send count other than the full datagram size is reported as an error.
    std::optional<Error> send(std::span<const uint8_t> data) override {
        const ssize_t n = ::send(fd_, data.data(), data.size(), 0);
        if (n < 0) return Error{os_error(errno)};
        if (std::size_t(n) != data.size()) return Error{"short NTP send"};
        return std::nullopt;
    }
    // The buffer shrinks to the received size; EAGAIN comes from the SO_RCVTIMEO expiry and is
    // reported as a timeout.
    Result<std::vector<uint8_t>> receive(std::size_t max_bytes) override {
        std::vector<uint8_t> buf(max_bytes);
        const ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
        if (n < 0) {
            const int e = errno;
            if (e == EAGAIN || e == EWOULDBLOCK) return Error{"timed out waiting for NTP reply"};
            return Error{os_error(e)};
        }
        buf.resize(std::size_t(n));
        return buf;
    }

private:
    int fd_;
};

// The nonce comes from getrandom; if that fails or is short, a per-thread mt19937_64 seeded once
// supplies the bytes.
NtpNonce fresh_nonce() {
    NtpNonce n{};
    if (::getrandom(n.data(), n.size(), 0) != ssize_t(n.size())) {
        static thread_local std::mt19937_64 gen(std::random_device{}());
        const uint64_t v = gen();
        std::memcpy(n.data(), &v, n.size());
    }
    return n;
}

// Wraps the lookup result so it can travel over a channel; the default value is an error with
// empty text.
struct LookupResult {
    Result<std::vector<Ipv4Endpoint>> value = Error{""};
};

}  // namespace

std::string Ipv4Endpoint::text() const {
    return fmt::format("{}.{}.{}.{}:{}", address >> 24, (address >> 16) & 255, (address >> 8) & 255, address & 255,
                       port);
}

// The lookup asks for any family but keeps only IPv4 entries, so a host with only IPv6 addresses
// yields an empty list.
Result<std::vector<Ipv4Endpoint>> NtpNetwork::resolve(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) return Error{::gai_strerror(rc)};
    std::vector<Ipv4Endpoint> out;
    for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        out.push_back({ntohl(sin->sin_addr.s_addr), ntohs(sin->sin_port)});
    }
    ::freeaddrinfo(list);
    return out;
}

// Connecting the UDP socket fixes the peer for send and recv. The timeout is split into seconds
// and microseconds: 2500 ms gives 2 s and 500000 µs. Every failure path closes the descriptor.
Result<std::unique_ptr<NtpSocket>> NtpNetwork::open(const Ipv4Endpoint& to, std::chrono::milliseconds timeout) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Error{os_error(errno)};
    auto fail = [fd](int err) {
        ::close(fd);
        return Error{os_error(err)};
    };
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return fail(errno);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(to.address);
    remote.sin_port = htons(to.port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) return fail(errno);
    timeval tv{};
    tv.tv_sec = timeout.count() / 1000;
    tv.tv_usec = (timeout.count() % 1000) * 1000;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return fail(errno);
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return fail(errno);
    return std::unique_ptr<NtpSocket>(std::make_unique<PosixUdpSocket>(fd));
}

NtpClient::NtpClient(NtpClientOptions options)
    : opt_(std::move(options)), lookup_pending_(std::make_shared<std::atomic<bool>>(false)) {}

Result<ReferenceTime> NtpClient::exchange(const Ipv4Endpoint& to) {
    auto sock = opt_.network->open(to, opt_.io_timeout);
    if (!sock) return Error{sock.error()};
    const auto mono = opt_.mono ? opt_.mono : process_mono_clock();
    const NtpNonce nonce = fresh_nonce();
    const auto request = build_ntp_request(nonce);
    // t1 is taken just before the send and t4 just after the receive, bracketing the round trip on
    // the monotonic clock.
    const MonoInstant t1 = mono->now();
    if (auto err = sock.value()->send(request)) return *err;
    auto reply = sock.value()->receive(512);
    const MonoInstant t4 = mono->now();
    if (!reply) return Error{reply.error()};
    return evaluate_ntp_reply(reply.value(), nonce, t1, t4);
}

Result<ReferenceTime> NtpClient::query_ntp() {
    // exchange returns the previous flag, so while an earlier lookup thread is still running no
    // second one starts; that thread clears the flag even when its caller has already given up.
    if (lookup_pending_->exchange(true)) return Error{"previous DNS lookup still pending"};
    auto [tx, rx] = make_channel<LookupResult>();
    // The thread holds its own copies of sender, flag, network, host and port, so it can outlive
    // this call and the client.
    std::thread([tx = std::move(tx), pending = lookup_pending_, network = opt_.network, host = opt_.host,
                 port = opt_.port]() mutable {
        LookupResult r{network->resolve(host, port)};
        pending->store(false);
        tx.send(std::move(r));
    }).detach();
    auto got = rx.recv_for(opt_.lookup_timeout);
    if (!got) return Error{"NTP DNS timeout: timed out waiting for the name lookup"};
    if (!got->value) return Error{got->value.error()};
    std::vector<Ipv4Endpoint> list = got->value.value();
    // At most the first two addresses are tried.
    if (list.size() > 2) list.resize(2);
    if (list.empty()) return Error{"no IPv4 address for NTP server"};
    // Each failed exchange overwrites the error, so the last one is returned when all fail.
    Error last{""};
    for (const auto& ep : list) {
        auto r = exchange(ep);
        if (r) return r;
        last = Error{r.error()};
    }
    return last;
}

ReferenceTime NtpClient::query() {
    auto logger = log::get("reference_time");
    auto r = query_ntp();
    ReferenceTime ref;
    if (r) {
        ref = r.value();
        logger->info("Wzorzec czasu UTC: NTP {} \u2014 {}", opt_.host, utc_text(ref.utc));
    } else {
        logger->warn("Nie udało się pobrać czasu z NTP {}: {}; używam czasu UTC komputera", opt_.host,
                     r.error());
        // The fallback pairs the wall-clock UTC, cut to nanoseconds, with the monotonic instant it
        // was taken at.
        const auto wall = opt_.wall ? opt_.wall : process_clock();
        const auto mono = opt_.mono ? opt_.mono : process_mono_clock();
        ref.utc = std::chrono::time_point_cast<std::chrono::nanoseconds>(wall->now());
        ref.taken_at = mono->now();
        ref.source = TimeSource::ComputerClock;
    }
    store_latest_reference(ref);
    return ref;
}

// The function-local client is built once with default options; later calls reuse it and its
// pending-lookup flag.
ReferenceTime query_ntp_time() {
    static NtpClient client;
    return client.query();
}

}  // namespace vurnal::device
