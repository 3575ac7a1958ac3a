/*
 * Exposes a recorder model on a pseudo-terminal. The constructor opens a raw pty pair and starts a
 * thread that reads 64-byte frames from the master side, passes each to the model and writes the
 * answer back. send applies the model's zero-frame and split-answer faults on the way out. If
 * openpty fails, both descriptors stay -1, ok() is false and no thread runs.
 */
#include "pty_recorder.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vurnal::sim {

PtyRecorder::PtyRecorder(std::shared_ptr<RecorderModel> model) : model_(std::move(model)) {
    char name[256] = {};
    termios raw{};
    // Raw mode keeps the line discipline from echoing or rewriting bytes of the binary frames.
    cfmakeraw(&raw);
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    path_ = name;
    thread_ = std::jthread([this](std::stop_token st) { serve(st); });
}

PtyRecorder::~PtyRecorder() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

void PtyRecorder::send(const Frame& answer) {
    // Retries on EINTR and EAGAIN. Any other write error drops the rest of the buffer without
    // reporting it.
    auto write_all = [this](const uint8_t* p, size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(master_, p, n);
            if (w < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return;
            }
            p += w;
            n -= static_cast<size_t>(w);
        }
    };
    if (model_->zero_frame_first()) {
        Frame zero{};
        zero[1] = 0xF0;
        write_all(zero.data(), zero.size());
    }
    if (model_->split_answers()) {
        // Makes three writes of 5, 25 and 34 bytes with 20 ms pauses, so the reader receives the
        // answer in pieces.
        const size_t cuts[] = {0, 5, 30, 64};
        for (int i = 0; i < 3; ++i) {
            write_all(answer.data() + cuts[i], cuts[i + 1] - cuts[i]);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return;
    }
    write_all(answer.data(), answer.size());
}

void PtyRecorder::serve(std::stop_token stop) {
    Frame frame{};
    size_t have = 0;
    while (!stop.stop_requested()) {
        pollfd p{master_, POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (r <= 0 || !(p.revents & POLLIN)) continue;
        const ssize_t n = ::read(master_, frame.data() + have, frame.size() - have);
        if (n <= 0) continue;
        have += static_cast<size_t>(n);
        // A read can return part of a frame. Bytes accumulate until all 64 have arrived, then have
        // restarts at zero.
        if (have < frame.size()) continue;
        have = 0;
        if (auto answer = model_->handle(frame)) send(*answer);
    }
}

}  // namespace vurnal::sim
