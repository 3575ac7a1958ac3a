#pragma once
// The links to USB recorders behind small interfaces: a serial port of a
// current recorder, a HID device of an older one, and their listers.
#include "device/result.h"
#include "device/timing.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vurnal::device {

inline constexpr uint16_t kHidVendorId = 0x1FC9;
inline constexpr uint16_t kHidProductId = 0x0004;
inline constexpr uint16_t kCdcVendorId = 0x303A;
inline constexpr uint16_t kCdcProductId = 0x4004;

// One read from a serial port: bytes, a time-out with nothing read, or an error.
struct PortRead {
    enum class Kind { Data, Timeout, Failed };
    Kind kind = Kind::Data;
    size_t count = 0;
    std::string error;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual const std::string& name() const = 0;
    // Writes every byte or fails with the library's text.
    virtual Status write_all(std::span<const uint8_t> bytes) = 0;
    // Reads at most bytes.size(), waiting up to the port's read time-out.
    virtual PortRead read(std::span<uint8_t> bytes) = 0;
    virtual Status clear_input() = 0;
    virtual Status set_timeout(Ms timeout) = 0;
};

class SerialBackend {
public:
    virtual ~SerialBackend() = default;
    // Names of the serial ports that belong to a current recorder, in system order.
    virtual std::vector<std::string> recorder_ports() = 0;
    // Opens at 1,000,000 baud, 8N1, no flow control, time-outs of 1 s.
    virtual Result<std::unique_ptr<SerialPort>> open(const std::string& name) = 0;
};

class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Bytes accepted, or the library's error.
    virtual Result<size_t> write(std::span<const uint8_t> report) = 0;
    // Bytes read (0 when nothing arrived within timeout_ms), or the library's error.
    virtual Result<size_t> read_timeout(std::span<uint8_t> buffer, int timeout_ms) = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual Status init() = 0;
    // Paths of the attached devices with the given ids, in enumeration order.
    virtual std::vector<std::string> enumerate(uint16_t vendor_id, uint16_t product_id) = 0;
    virtual Result<std::unique_ptr<HidDevice>> open_path(const std::string& path) = 0;
};

struct Volume {
    std::string root;   // mount point, with a trailing '/'
    std::string label;
};

class VolumeLister {
public:
    virtual ~VolumeLister() = default;
    virtual std::vector<Volume> volumes() = 0;
};

// Production backends: hidapi (hidraw), libserialport, mounted volumes.
std::shared_ptr<HidBackend> make_hidapi_backend();
std::shared_ptr<SerialBackend> make_libserialport_backend();
std::shared_ptr<VolumeLister> make_system_volume_lister();

// The open link to one recorder; the worker that opened it owns the device.
class UsbTransport {
public:
    enum class Kind { HidOld, Cdc, NoDevice };
    static UsbTransport hid(HidDevice& d) { return UsbTransport(Kind::HidOld, &d, nullptr); }
    static UsbTransport cdc(SerialPort& p) { return UsbTransport(Kind::Cdc, nullptr, &p); }
    static UsbTransport none() { return UsbTransport(Kind::NoDevice, nullptr, nullptr); }
    Kind kind() const { return kind_; }
    HidDevice& hid_device() const { return *hid_; }
    SerialPort& port() const { return *port_; }
    const char* label() const { return kind_ == Kind::HidOld ? "HID Old" : kind_ == Kind::Cdc ? "CDC" : ""; }

private:
    UsbTransport(Kind k, HidDevice* h, SerialPort* p) : kind_(k), hid_(h), port_(p) {}
    Kind kind_;
    HidDevice* hid_;
    SerialPort* port_;
};

}  // namespace vurnal::device
