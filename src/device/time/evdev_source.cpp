/*
 * Supplies key events from the desk reader's keyboard node by watching an input directory. The
 * first next() call scans the existing event nodes in sorted order, then blocks in poll on the
 * inotify descriptor plus every open device. Node creation and attribute changes become open
 * attempts, deletions and read errors become removals, and EV_KEY events become Key inputs.
 * Everything passes through the pending_ queue, so one poll round can yield several inputs that
 * later calls hand out in order. Each opened device gets an increasing handle that ties its key
 * events and removal to its arrival.
 */
#include "device/time/evdev_source.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <vector>

#include "common/log.h"
#include "device/time/reader_state.h"

namespace vurnal::device {

namespace {

// rfind at position 0 is a prefix test, so only names starting with "event" count.
bool is_event_node(const std::string& name) { return name.rfind("event", 0) == 0; }

// The keyboard node of the reader (not a consumer-control or other node of the same device).
bool types_card_keys(int fd) {
    // One bit per key code the device can emit, with enough bytes for every code up to KEY_MAX;
    // the node must report KEY_1, KEY_A and KEY_F.
    unsigned char keys[KEY_MAX / 8 + 1] = {};
    if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return false;
    auto has = [&](int code) { return (keys[code / 8] >> (code % 8)) & 1; };
    return has(KEY_1) && has(KEY_A) && has(KEY_F);
}

class EvdevReaderSource final : public KeyEventSource {
public:
    // The source owns the inotify descriptor and closes it, together with every device descriptor,
    // in the destructor.
    EvdevReaderSource(std::string dir, int inotify_fd) : dir_(std::move(dir)), inotify_fd_(inotify_fd) {}
    ~EvdevReaderSource() override {
        for (auto& [path, dev] : devices_) ::close(dev.fd);
        ::close(inotify_fd_);
    }

    std::optional<ReaderInput> next() override {
        // The scan runs lazily on the first call, so these arrivals carry at_start; sorting fixes
        // the order of their handles.
        if (!started_) {
            started_ = true;
            std::error_code ec;
            std::vector<std::string> paths;
            for (const auto& e : std::filesystem::directory_iterator(dir_, ec))
                if (is_event_node(e.path().filename().string())) paths.push_back(e.path().string());
            std::sort(paths.begin(), paths.end());
            for (const auto& p : paths) try_open(p, true);
        }
        // Loops until something is queued; nullopt is returned only when poll fails with an error
        // other than EINTR.
        while (pending_.empty()) {
            if (!wait_and_read()) return std::nullopt;
        }
        ReaderInput in = std::move(pending_.front());
        pending_.pop_front();
        return in;
    }

private:
    struct Device {
        int fd = -1;
        int64_t handle = 0;
    };

    // A path already open is ignored, so an attribute change after creation does not yield a
    // second arrival; a failed open simply waits for a later event.
    void try_open(const std::string& path, bool at_start) {
        if (devices_.contains(path)) return;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        input_id id{};
        unsigned long evbits = 0;
        // A node is rejected unless its vendor and product ids match, it reports EV_KEY and it
        // passes the key check; rejected descriptors are closed.
        if (::ioctl(fd, EVIOCGID, &id) != 0 || id.vendor != kReaderVendorId || id.product != kReaderProductId ||
            ::ioctl(fd, EVIOCGBIT(0, sizeof evbits), &evbits) < 0 || !(evbits & (1UL << EV_KEY)) ||
            !types_card_keys(fd)) {
            ::close(fd);
            return;
        }
        // The zeroed buffer with one byte held back keeps the name terminated even if the ioctl
        // fails.
        char name[256] = {};
        ::ioctl(fd, EVIOCGNAME(sizeof name - 1), name);
        // Handles start at 1 and are not reused within one source.
        const int64_t handle = next_handle_++;
        devices_[path] = Device{fd, handle};
        ReaderInput in;
        in.kind = ReaderInput::Kind::Arrival;
        in.handle = handle;
        in.name = "VID_FFFF&PID_0035 " + std::string(name) + " (" + path + ")";
        in.at_start = at_start;
        pending_.push_back(std::move(in));
    }

    // Unknown paths are ignored; the removal carries the same handle as the arrival.
    void drop(const std::string& path) {
        auto it = devices_.find(path);
        if (it == devices_.end()) return;
        ::close(it->second.fd);
        ReaderInput in;
        in.kind = ReaderInput::Kind::Removal;
        in.handle = it->second.handle;
        devices_.erase(it);
        pending_.push_back(std::move(in));
    }

    // The poll set is rebuilt on every call because devices_ changes; paths[i - 1] matches fds[i].
    // EINTR returns true so next() polls again.
    bool wait_and_read() {
        std::vector<pollfd> fds;
        std::vector<std::string> paths;
        fds.push_back({inotify_fd_, POLLIN, 0});
        for (const auto& [path, dev] : devices_) {
            fds.push_back({dev.fd, POLLIN, 0});
            paths.push_back(path);
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) return errno == EINTR;
        if (fds[0].revents & POLLIN) read_inotify();
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents) read_device(paths[i - 1]);
        return true;
    }

    // inotify records vary in length: each header is followed by len name bytes, and off steps
    // over both.
    void read_inotify() {
        alignas(inotify_event) char buf[4096];
        const ssize_t n = ::read(inotify_fd_, buf, sizeof buf);
        for (ssize_t off = 0; off < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
            off += ssize_t(sizeof(inotify_event) + ev->len);
            // Records without a name are skipped; anything other than a deletion triggers an open
            // attempt.
            if (ev->len == 0 || !is_event_node(ev->name)) continue;
            const std::string path = dir_ + "/" + ev->name;
            if (ev->mask & IN_DELETE)
                drop(path);
            else
                try_open(path, false);
        }
    }

    void read_device(const std::string& path) {
        auto found = devices_.find(path);
        if (found == devices_.end()) return;
        // Copied because drop can erase the map entry during the loop.
        const Device dev = found->second;
        input_event evs[64];
        // Reads until the non-blocking descriptor reports EAGAIN; any other error counts as the
        // device being gone.
        for (;;) {
            const ssize_t n = ::read(dev.fd, evs, sizeof evs);
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) return;
                drop(path);  // ENODEV: unplugged
                return;
            }
            if (n == 0) return;
            for (ssize_t i = 0; i < n / ssize_t(sizeof(input_event)); ++i) {
                // Only whole input_event records are counted, and non-key types are skipped.
                if (evs[i].type != EV_KEY) continue;
                ReaderInput in;
                in.kind = ReaderInput::Kind::Key;
                in.handle = dev.handle;
                in.code = evs[i].code;
                in.value = evs[i].value;
                pending_.push_back(in);
            }
        }
    }

    std::string dir_;
    int inotify_fd_;
    bool started_ = false;
    int64_t next_handle_ = 1;
    std::map<std::string, Device> devices_;
    std::deque<ReaderInput> pending_;
};

}  // namespace

Result<std::unique_ptr<KeyEventSource>> open_evdev_reader_source(const std::string& dir) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return Error{std::strerror(errno)};
    if (::inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_ATTRIB | IN_DELETE) < 0) {
        const int e = errno;
        ::close(fd);
        return Error{std::strerror(e)};
    }
    return std::unique_ptr<KeyEventSource>(std::make_unique<EvdevReaderSource>(dir, fd));
}

}  // namespace vurnal::device
