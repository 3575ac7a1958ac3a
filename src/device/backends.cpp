// Production transports: hidapi (hidraw), libserialport and the mounted volumes.
#include "device/transport.h"

#include <hidapi/hidapi.h>
#include <libserialport.h>

#include <QStorageInfo>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <sstream>

namespace vurnal::device {

namespace {

// Encodes each wchar_t value as one UTF-8 sequence of one to four bytes, chosen by its size. A
// null message pointer yields a fixed text, so an HID error always has a string.
std::string wide_to_utf8(const wchar_t* w) {
    if (!w) return "unknown HID error";
    std::string out;
    for (; *w; ++w) {
        const auto c = static_cast<uint32_t>(*w);
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else { out += static_cast<char>(0xF0 | (c >> 18)); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    }
    return out;
}

// Owns the hidapi handle from open_path and closes it when destroyed, so the device stays open
// exactly as long as this object lives.
class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* d) : d_(d) {}
    ~HidapiDevice() override { hid_close(d_); }
    Result<size_t> write(std::span<const uint8_t> report) override {
        const int n = hid_write(d_, report.data(), report.size());
        // A negative count from hidapi becomes an error carrying hidapi's message for this device;
        // otherwise the byte count is returned as is.
        if (n < 0) return err(wide_to_utf8(hid_error(d_)));
        return static_cast<size_t>(n);
    }
    Result<size_t> read_timeout(std::span<uint8_t> buffer, int timeout_ms) override {
        // A zero count means no report arrived within timeout_ms, and it is returned as a success,
        // not an error.
        const int n = hid_read_timeout(d_, buffer.data(), buffer.size(), timeout_ms);
        if (n < 0) return err(wide_to_utf8(hid_error(d_)));
        return static_cast<size_t>(n);
    }

private:
    hid_device* d_;
};

class HidapiBackend final : public HidBackend {
public:
    Status init() override {
        // hid_error with a null device gives the library-level message, which is used here and
        // after a failed open.
        if (hid_init() != 0) return err(wide_to_utf8(hid_error(nullptr)));
        return ok_status();
    }
    std::vector<std::string> enumerate(uint16_t vid, uint16_t pid) override {
        std::vector<std::string> out;
        hid_device_info* list = hid_enumerate(vid, pid);
        // Devices that report no path are skipped, since open_path needs one. The list from hidapi
        // is freed before returning.
        for (hid_device_info* i = list; i; i = i->next)
            if (i->path) out.emplace_back(i->path);
        hid_free_enumeration(list);
        return out;
    }
    Result<std::unique_ptr<HidDevice>> open_path(const std::string& path) override {
        hid_device* d = hid_open_path(path.c_str());
        if (!d) return err(wide_to_utf8(hid_error(nullptr)));
        return std::unique_ptr<HidDevice>(std::make_unique<HidapiDevice>(d));
    }
};

// Port I/O through termios: the same code serves USB serial devices and the
// pseudo-terminals of the recorder simulator (libserialport cannot open those).
class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
    ~PosixSerialPort() override { ::close(fd_); }
    const std::string& name() const override { return name_; }
    Status write_all(std::span<const uint8_t> bytes) override {
        size_t done = 0;
        // One deadline covers the whole buffer, so several partial writes together still finish
        // within timeout_ or fail with a timeout.
        const auto deadline = std::chrono::steady_clock::now() + timeout_;
        while (done < bytes.size()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return err("Operation timed out");
            pollfd p{fd_, POLLOUT, 0};
            // Each wait gets only the time that is left. After an interrupted poll the loop
            // recomputes it from the deadline.
            const int r = ::poll(&p, 1, static_cast<int>(left.count()));
            if (r < 0) {
                if (errno == EINTR) continue;
                return err(std::strerror(errno));
            }
            if (r == 0) return err("Operation timed out");
            // An error or hang-up on the descriptor ends the write even when poll reported it
            // ready.
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return err("Port closed");
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                // The descriptor is non-blocking, so a write that would block is retried through
                // poll instead of failing.
                if (errno == EINTR || errno == EAGAIN) continue;
                return err(std::strerror(errno));
            }
            done += static_cast<size_t>(n);
        }
        return ok_status();
    }
    PortRead read(std::span<uint8_t> bytes) override {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            // Unlike write_all, each retry after an interruption waits the full timeout again.
            const int r = ::poll(&p, 1, static_cast<int>(timeout_.count()));
            if (r < 0) {
                if (errno == EINTR) continue;
                return {PortRead::Kind::Failed, 0, std::strerror(errno)};
            }
            // A quiet port reports Timeout, not Failed, so callers can tell silence from an error.
            if (r == 0) return {PortRead::Kind::Timeout, 0, {}};
            const ssize_t n = ::read(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return {PortRead::Kind::Failed, 0, std::strerror(errno)};
            }
            // Returns whatever one read gave, which may be fewer bytes than the buffer holds.
            return {PortRead::Kind::Data, static_cast<size_t>(n), {}};
        }
    }
    Status clear_input() override {
        if (::tcflush(fd_, TCIFLUSH) != 0) return err(std::strerror(errno));
        return ok_status();
    }
    Status set_timeout(Ms timeout) override {
        // Only stored; it takes effect on the next read or write call.
        timeout_ = timeout;
        return ok_status();
    }

private:
    std::string name_;
    int fd_;
    // One second until set_timeout changes it.
    Ms timeout_{1000};
};

Result<std::unique_ptr<SerialPort>> open_posix_port(const std::string& name) {
    // Opened non-blocking, so opening does not wait on modem lines, and without becoming the
    // controlling terminal. I/O then waits through poll.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return err(std::strerror(errno));
    auto fail = [fd]() -> Result<std::unique_ptr<SerialPort>> {
        // The error text is taken before close, which could change errno.
        std::string text = std::strerror(errno);
        ::close(fd);
        return err(text);
    };
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return fail();
    ::cfmakeraw(&tio);  // 8 data bits, no parity
    // One stop bit and no hardware flow control. CLOCAL ignores modem status lines and CREAD turns
    // the receiver on.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // Input and output speeds are set to the same fixed rate before the settings are applied.
    if (::cfsetispeed(&tio, B1000000) != 0 || ::cfsetospeed(&tio, B1000000) != 0) return fail();
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail();
    return std::unique_ptr<SerialPort>(std::make_unique<PosixSerialPort>(name, fd));
}

// Extra ports treated as recorders (for runs against the simulator by hand):
// VURNAL_DEV_CDC_PORTS=/dev/pts/5:/dev/pts/7
std::vector<std::string> dev_ports() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("VURNAL_DEV_CDC_PORTS")) {
        std::stringstream ss(env);
        std::string item;
        // Splits on ':' and drops empty items, so a::b gives a and b.
        while (std::getline(ss, item, ':'))
            if (!item.empty()) out.push_back(item);
    }
    return out;
}

class SpBackend final : public SerialBackend {
public:
    std::vector<std::string> recorder_ports() override {
        std::vector<std::string> out;
        sp_port** list = nullptr;
        // A failed listing yields no hardware ports, but the extra ports from the environment are
        // still returned.
        if (sp_list_ports(&list) == SP_OK && list) {
            for (int i = 0; list[i]; ++i) {
                // Only USB ports whose vendor and product IDs both equal the recorder's are kept;
                // a port whose IDs cannot be read is skipped.
                if (sp_get_port_transport(list[i]) != SP_TRANSPORT_USB) continue;
                int vid = 0, pid = 0;
                if (sp_get_port_usb_vid_pid(list[i], &vid, &pid) != SP_OK) continue;
                if (vid == kCdcVendorId && pid == kCdcProductId) out.emplace_back(sp_get_port_name(list[i]));
            }
            sp_free_port_list(list);
        }
        // Environment ports are appended without filtering, even if one is already listed.
        for (auto& p : dev_ports()) out.push_back(p);
        return out;
    }
    // Every port, whether libserialport listed it or not, is opened through termios.
    Result<std::unique_ptr<SerialPort>> open(const std::string& name) override { return open_posix_port(name); }
};

class StorageVolumes final : public VolumeLister {
public:
    std::vector<Volume> volumes() override {
        std::vector<Volume> out;
        for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
            // Volumes that are not valid or not ready are skipped.
            if (!s.isValid() || !s.isReady()) continue;
            std::string root = s.rootPath().toStdString();
            // Root paths always end in '/', so callers can append a name directly.
            if (root.empty() || root.back() != '/') root += '/';
            out.push_back({root, s.name().toStdString()});
        }
        return out;
    }
};

}  // namespace

// The factories hand out the file-local classes only through their interfaces, so callers depend
// only on the transport types.
std::shared_ptr<HidBackend> make_hidapi_backend() { return std::make_shared<HidapiBackend>(); }
std::shared_ptr<SerialBackend> make_libserialport_backend() { return std::make_shared<SpBackend>(); }
std::shared_ptr<VolumeLister> make_system_volume_lister() { return std::make_shared<StorageVolumes>(); }

}  // namespace vurnal::device
