/*
 * Runs a UDP NTP responder on the loopback address. The constructor binds the socket and starts a
 * thread that polls it. Each received datagram goes to the current responder, and its reply, if
 * any, is sent back to the sender. The default responder stamps a well-formed reply with the
 * system clock through good_ntp_reply, which encodes times with to_ntp_timestamp. set_responder
 * may swap the responder at any time, and the mutex guards only that swap.
 */
#include "ntp_sim.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vurnal::tools {

using namespace std::chrono;

std::array<uint8_t, 8> to_ntp_timestamp(NtpUtc t) {
    const auto secs = floor<seconds>(t);
    // Adds the seconds from the NTP era start (1900) to the Unix epoch, then keeps the low 32
    // bits, so instants from 2036 on wrap into era 1.
    const uint64_t ntp_secs = uint64_t(secs.time_since_epoch().count() + 2'208'988'800LL) & 0xFFFFFFFFULL;
    const uint64_t ns = uint64_t((t - secs).count());
    // ns stays below 10^9 < 2^30, so ns << 32 fits in 64 bits. Example: 1 ns gives frac 5, which
    // reads back as about 1.16 ns and truncates to 1.
    const uint64_t frac = ((ns << 32) + 999'999'999ULL) / 1'000'000'000ULL;  // round up so it reads back exactly
    std::array<uint8_t, 8> b{};
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(ntp_secs >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(frac >> (24 - 8 * i));
    return b;
}

std::vector<uint8_t> good_ntp_reply(std::span<const uint8_t> request, NtpUtc now) {
    std::vector<uint8_t> r(48, 0);
    r[0] = 0x24;  // leap 0, version 4, mode 4
    r[1] = 2;
    // A request shorter than 48 bytes leaves the originate field zero.
    if (request.size() >= 48)
        for (int i = 0; i < 8; ++i) r[24 + i] = request[40 + i];
    const auto ts = to_ntp_timestamp(now);
    for (int i = 0; i < 8; ++i) r[32 + i] = r[40 + i] = ts[i];
    return r;
}

NtpSimServer::NtpSimServer(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    responder_ = [](std::span<const uint8_t> req) {
        return std::optional(good_ntp_reply(req, time_point_cast<nanoseconds>(system_clock::now())));
    };
    // The thread starts last, once fd_ and responder_ are ready.
    thread_ = std::thread([this] { run(); });
}

NtpSimServer::~NtpSimServer() {
    // run polls with a 50 ms timeout, so it sees the flag within about that time. The socket
    // closes only after the join.
    stop_ = true;
    thread_.join();
    ::close(fd_);
}

void NtpSimServer::set_responder(Responder r) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(r);
}

void NtpSimServer::run() {
    std::vector<uint8_t> buf(2048);
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) continue;
        // Counts every received datagram, including those the responder leaves unanswered.
        ++requests_;
        Responder r;
        {
            std::lock_guard lock(mutex_);
            // The responder is copied under the lock and called outside it, so a slow responder
            // never blocks set_responder. A swap applies from the next datagram.
            r = responder_;
        }
        auto reply = r(std::span<const uint8_t>(buf.data(), std::size_t(n)));
        if (reply)
            ::sendto(fd_, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
}

}  // namespace vurnal::tools
