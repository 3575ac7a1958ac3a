#pragma once
// Texts of the in-memory event list, kept small: a list of years of events
// holds millions of texts, and most of them repeat (a worker's name, a card,
// a recorder, the kind and source of an event).
//   SharedText - an immutable text behind one pointer, shared by every copy
//                (reference counted, so a copy may outlive the list it came from);
//   TextPool   - hands out one SharedText per distinct text while a list is read;
//   TimeText   - a time text kept in place ("YYYY-MM-DDTHH:MM:SSZ" and any other
//                text of up to 23 bytes; a longer one is held as a SharedText).
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vurnal::db {

class SharedText {
public:
    SharedText() noexcept = default;
    // A copy of `s` of its own (an empty text holds nothing).
    explicit SharedText(std::string_view s) : node_(s.empty() ? nullptr : Node::make(s)) {}
    SharedText(const SharedText& o) noexcept : node_(o.node_) { retain(); }
    SharedText(SharedText&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
    SharedText& operator=(const SharedText& o) noexcept {
        SharedText(o).swap(*this);
        return *this;
    }
    SharedText& operator=(SharedText&& o) noexcept {
        SharedText(std::move(o)).swap(*this);
        return *this;
    }
    SharedText& operator=(std::string_view s) { return *this = SharedText(s); }
    SharedText& operator=(const char* s) { return *this = SharedText(std::string_view(s)); }
    SharedText& operator=(const std::string& s) { return *this = SharedText(std::string_view(s)); }
    ~SharedText() { release(); }

    void swap(SharedText& o) noexcept { std::swap(node_, o.node_); }

    std::string_view view() const noexcept { return node_ ? std::string_view(node_->chars(), node_->size) : std::string_view(); }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    std::string substr(size_t pos, size_t n = std::string_view::npos) const { return std::string(view().substr(pos, n)); }
    size_t size() const noexcept { return node_ ? node_->size : 0; }
    bool empty() const noexcept { return node_ == nullptr; }

    // Texts of one pool compare by their pointers; others by their characters.
    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        return a.node_ == b.node_ || a.view() == b.view();
    }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept { return a.view() <=> b; }
    template <class Stream>
    friend auto operator<<(Stream& os, const SharedText& t) -> decltype(os << std::string_view()) {
        return os << t.view();
    }

private:
    // The count and the size, followed by the characters and a terminating zero.
    struct Node {
        std::atomic<size_t> refs{1};
        size_t size = 0;

        char* chars() { return reinterpret_cast<char*>(this + 1); }
        static Node* make(std::string_view s) {
            void* p = ::operator new(sizeof(Node) + s.size() + 1);
            Node* n = new (p) Node;
            n->size = s.size();
            std::memcpy(n->chars(), s.data(), s.size());
            n->chars()[s.size()] = '\0';
            return n;
        }
    };

    void retain() const noexcept {
        if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept {
        if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            node_->~Node();
            ::operator delete(node_);
        }
    }

    Node* node_ = nullptr;
};

// One SharedText per distinct text. Not thread-safe; the texts it hands out are.
class TextPool {
public:
    SharedText intern(std::string_view s) {
        if (s.empty()) return {};
        if (auto it = texts_.find(s); it != texts_.end()) return it->second;
        SharedText t(s);
        texts_.emplace(t.view(), t);
        return t;
    }
    size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string_view, SharedText> texts_;  // keys view their values' characters
};

class TimeText {
public:
    TimeText() noexcept {}
    explicit TimeText(std::string_view s) { init(s); }
    TimeText(const TimeText& o) noexcept { copy_from(o); }
    TimeText(TimeText&& o) noexcept { take(std::move(o)); }
    TimeText& operator=(const TimeText& o) {
        if (this != &o) {
            destroy();
            copy_from(o);
        }
        return *this;
    }
    TimeText& operator=(TimeText&& o) noexcept {
        if (this != &o) {
            destroy();
            take(std::move(o));
        }
        return *this;
    }
    TimeText& operator=(std::string_view s) { return *this = TimeText(s); }
    TimeText& operator=(const char* s) { return *this = TimeText(std::string_view(s)); }
    TimeText& operator=(const std::string& s) { return *this = TimeText(std::string_view(s)); }
    ~TimeText() { destroy(); }

    std::string_view view() const noexcept { return is_long() ? long_text().view() : std::string_view(chars_, size_); }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    std::string substr(size_t pos, size_t n = std::string_view::npos) const { return std::string(view().substr(pos, n)); }
    size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size_ == 0; }

    friend bool operator==(const TimeText& a, const TimeText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const TimeText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const TimeText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const TimeText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const TimeText& a, const TimeText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const TimeText& a, std::string_view b) noexcept { return a.view() <=> b; }
    template <class Stream>
    friend auto operator<<(Stream& os, const TimeText& t) -> decltype(os << std::string_view()) {
        return os << t.view();
    }

private:
    // Up to 23 bytes stay in place; a longer text lives in a SharedText built
    // in the first bytes of the same storage.
    static constexpr size_t kInline = 23;
    static constexpr uint8_t kLong = 0xFF;

    bool is_long() const noexcept { return size_ == kLong; }
    SharedText& long_text() noexcept { return *std::launder(reinterpret_cast<SharedText*>(chars_)); }
    const SharedText& long_text() const noexcept { return *std::launder(reinterpret_cast<const SharedText*>(chars_)); }
    void init(std::string_view s) {
        if (s.size() <= kInline) {
            std::memcpy(chars_, s.data(), s.size());
            size_ = static_cast<uint8_t>(s.size());
        } else {
            new (chars_) SharedText(s);
            size_ = kLong;
        }
    }
    void copy_from(const TimeText& o) noexcept {
        if (o.is_long()) {
            new (chars_) SharedText(o.long_text());
            size_ = kLong;
        } else {
            std::memcpy(chars_, o.chars_, o.size_);
            size_ = o.size_;
        }
    }
    void take(TimeText&& o) noexcept {
        if (o.is_long()) {
            new (chars_) SharedText(std::move(o.long_text()));
            size_ = kLong;
        } else {
            std::memcpy(chars_, o.chars_, o.size_);
            size_ = o.size_;
        }
    }
    void destroy() noexcept {
        if (is_long()) long_text().~SharedText();
        size_ = 0;
    }

    alignas(SharedText) char chars_[kInline];
    uint8_t size_ = 0;  // the length of a text in place, or kLong
};

static_assert(sizeof(SharedText) == sizeof(void*));
static_assert(sizeof(TimeText) == 24);

}  // namespace vurnal::db
