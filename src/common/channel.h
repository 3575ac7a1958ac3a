#pragma once
// Unbounded channel: many senders, one receiver. The receiver's loop ends
// when the last sender is gone and the queue is drained.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace vurnal {

inline constexpr const char* kChannelClosedText = "sending on a closed channel";

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    int senders = 0;
    bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) { attach(); }
    Sender(const Sender& o) : state_(o.state_) { attach(); }
    Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
    Sender& operator=(Sender o) noexcept { swap(o); return *this; }
    ~Sender() { detach(); }
    void swap(Sender& o) noexcept { state_.swap(o.state_); }

    // Queues the value. Fails (and hands the value back) when the receiver is gone.
    std::optional<T> send(T value) const {
        if (!state_) return std::optional<T>(std::move(value));
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return std::optional<T>(std::move(value));
            state_->queue.push_back(std::move(value));
        }
        state_->ready.notify_one();
        return std::nullopt;
    }
    bool valid() const { return static_cast<bool>(state_); }
    void reset() { detach(); state_.reset(); }

private:
    void attach() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    void detach() {
        if (!state_) return;
        bool last;
        {
            std::lock_guard lock(state_->mutex);
            last = --state_->senders == 0;
        }
        if (last) state_->ready.notify_all();
    }
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept { close(); state_ = std::move(o.state_); return *this; }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // Blocks until a value arrives; nullopt once every sender is gone and the queue is empty.
    std::optional<T> recv() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return pop_locked();
    }
    // As recv, but gives up after the timeout (nullopt; check disconnected()).
    template <class Rep, class Period>
    std::optional<T> recv_for(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return pop_locked();
    }
    // Waits for a value until the deadline or a stop request (nullopt then).
    // A closed channel is waited on like an empty one: nothing can arrive, so
    // the wait lasts until the deadline.
    template <class Clock, class Duration>
    std::optional<T> recv_until(std::chrono::time_point<Clock, Duration> deadline, const std::stop_token& stop) {
        std::stop_callback wake(stop, [s = state_] {
            std::lock_guard lock(s->mutex);
            s->ready.notify_all();
        });
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_until(lock, deadline, [&] { return !state_->queue.empty() || stop.stop_requested(); });
        return pop_locked();
    }
    std::optional<T> try_recv() {
        std::lock_guard lock(state_->mutex);
        return pop_locked();
    }
    bool disconnected() const {
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->queue.empty();
    }

private:
    std::optional<T> pop_locked() {
        if (state_->queue.empty()) return std::nullopt;
        T v = std::move(state_->queue.front());
        state_->queue.pop_front();
        return v;
    }
    void close() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        state_->queue.clear();
    }
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace vurnal
