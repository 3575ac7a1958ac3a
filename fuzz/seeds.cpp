// Writes the seed corpus of every harness into <dir>/<harness>: the JSON
// texts and worker files the tests use (read from their sources), the
// program's own files, and answers of the recorder, NTP and database
// fixtures the tests build.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/schema.h"
#include "fakes.h"
#include "ntp_sim.h"
#include "usb_session.h"
#include "wifi/records.h"

namespace fs = std::filesystem;
using namespace vurnal;

namespace {

// Writes seed files for each harness under the folder named on the command line. main sets g_out
// and calls each producer in turn, and every seed goes through seed. Text seeds are cut from test
// sources under VURNAL_SOURCE_DIR by raw_literals and line_literals. USB seeds record sessions
// against recorder models in the byte stream the USB harnesses read. NTP and database seeds come
// from fixtures. g_out must be set before any seed call.
fs::path g_out;
// One counter for all harnesses, so seed file names never repeat within a run.
int g_count = 0;

// Creates the harness folder on each call. The pre-increment makes the first file seed_1.
void seed(const std::string& harness, std::string_view bytes) {
    const fs::path dir = g_out / harness;
    fs::create_directories(dir);
    std::ofstream(dir / ("seed_" + std::to_string(++g_count)), std::ios::binary).write(bytes.data(), bytes.size());
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Paths are relative to the source tree, not to the working folder.
std::string source(const char* rel) { return slurp(fs::path(VURNAL_SOURCE_DIR) / rel); }

// The raw string literals R"(...)" of a test source.
std::vector<std::string> raw_literals(const char* rel) {
    const std::string text = source(rel);
    std::vector<std::string> out;
    // Finds only the exact opener R"( and ends the literal at the next )", so R"(abc)" gives abc.
    // Literals with a custom delimiter are not matched.
    for (size_t at = text.find("R\"("); at != std::string::npos; at = text.find("R\"(", at)) {
        const size_t end = text.find(")\"", at + 3);
        // An opener with no closer ends the scan.
        if (end == std::string::npos) break;
        out.push_back(text.substr(at + 3, end - at - 3));
        // The search resumes past the closer, so text inside one literal is never taken as another
        // opener.
        at = end + 2;
    }
    return out;
}

// The ordinary string literals of a test source that hold a line break, decoded.
std::vector<std::string> line_literals(const char* rel) {
    const std::string text = source(rel);
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the quote that opens a raw literal and the quote inside the character literal '"'.
        if (text[i] != '"' || (i > 0 && (text[i - 1] == 'R' || text[i - 1] == '\''))) continue;
        std::string s;
        size_t j = i + 1;
        // A literal ends at its closing quote or at a line end. An escaped quote does not end it,
        // because the backslash branch consumes it.
        for (; j < text.size() && text[j] != '"' && text[j] != '\n'; ++j) {
            if (text[j] != '\\' || j + 1 >= text.size()) {
                s += text[j];
                continue;
            }
            const char e = text[++j];
            if (e == 'n') s += '\n';
            else if (e == 'r') s += '\r';
            else if (e == 't') s += '\t';
            else if (e == 'x') {
                // Reads exactly two hex digits, so \x41 gives the byte 0x41.
                s += static_cast<char>(std::stoi(text.substr(j + 1, 2), nullptr, 16));
                j += 2;
            } else s += e;
        }
        // A literal cut off by a line end, or one without a decoded line break, is dropped.
        if (j < text.size() && text[j] == '"' && s.find('\n') != std::string::npos) out.push_back(s);
        // Continues past the closing quote, so it is not taken as the next opener.
        i = j;
    }
    return out;
}

// Uses the raw literals of four test sources, plus the shipped Polish language file as a larger
// real document.
void json_seeds() {
    for (const char* file : {"tests/common/json_reader_test.cpp", "tests/wifi/records_test.cpp",
                             "tests/update/manifest_test.cpp", "tests/app/settings_test.cpp"})
        for (const auto& text : raw_literals(file)) seed("fuzz_json", text);
    seed("fuzz_json", source("lang/pl.json"));
}

void app_file_seeds() {
    for (const auto& text : raw_literals("tests/app/settings_test.cpp")) seed("fuzz_settings", text);
    for (const auto& text : raw_literals("tests/app/company_test.cpp")) seed("fuzz_company", text);
    for (const auto& text : raw_literals("tests/app/language_test.cpp")) seed("fuzz_language", text);
}

// Each answer under the first reader that takes it (the harness's first byte).
void wifi_seeds() {
    using namespace wifi;
    // Each text is tried against the twelve readers in the harness's order. The index of the first
    // reader that accepts it becomes the leading byte, and 12 is used if none does. For example, a
    // text taken only by IdResponse is seeded as byte 2 followed by the text. Event pages, kind 0,
    // also get two zero bytes as the page's start.
    for (const char* file : {"tests/wifi/records_test.cpp", "tests/wifi/device_ops_test.cpp"}) {
        for (const auto& text : raw_literals(file)) {
            const bool accepted[] = {
                read_record<std::vector<AllEventsItem>>(text).ok(), read_record<SystemInfo>(text).ok(),
                read_record<IdResponse>(text).ok(), read_record<ClockRegisters>(text).ok(),
                read_record<BatteryRegisters>(text).ok(), read_record<ConfigurationRegisters>(text).ok(),
                read_record<Written>(text).ok(), read_record<StatusResponse>(text).ok(),
                read_record<OtaDataResponse>(text).ok(), read_record<LastRfidResponse>(text).ok(),
                read_record<WifiStatusResponse>(text).ok(), read_record<WifiScanResponse>(text).ok(),
            };
            uint8_t kind = 12;
            for (uint8_t k = 0; k < 12; ++k)
                if (accepted[k]) {
                    kind = k;
                    break;
                }
            seed("fuzz_wifi_records", std::string(1, char(kind)) + (kind == 0 ? std::string(2, '\0') : "") + text);
        }
    }
    // A page of two events and its metadata, as the recorder simulator sends them.
    seed("fuzz_wifi_records", std::string(3, '\0') +
                                  R"([{"frame":254,"idx":0,"rfid":"0A1B2C3D4E","year":2025,"month":3,"day":14,"hour":8,"minute":0,"second":0,"type":1,"simple_recording":false},)"
                                  R"({"frame":254,"idx":1,"rfid":"0A1B2C3D4E","year":2025,"month":3,"day":14,"hour":16,"minute":0,"second":0,"type":2,"simple_recording":false},)"
                                  R"({"total":2,"start":0,"sent":2}])");
}

void manifest_seeds() {
    for (const char* file : {"tests/update/manifest_test.cpp", "tests/update/update_worker_test.cpp"})
        for (const auto& text : raw_literals(file)) seed("fuzz_manifest", text);
}

// The same texts seed both workers harnesses, the CSV build and the text build.
void worker_file_seeds() {
    for (const auto& text : line_literals("tests/db/worker_import_test.cpp")) {
        seed("fuzz_workers_csv", text);
        seed("fuzz_workers_txt", text);
    }
}

// --- answers of the recorder model, recorded in the harnesses' stream form ---

class RecordingHid final : public device::HidDevice {
public:
    // Forwards writes unchanged and records each read as the HID harness's stream.
    RecordingHid(std::unique_ptr<device::HidDevice> inner, std::string& out) : inner_(std::move(inner)), out_(out) {}
    device::Result<size_t> write(std::span<const uint8_t> report) override { return inner_->write(report); }
    device::Result<size_t> read_timeout(std::span<uint8_t> buffer, int timeout_ms) override {
        // The inner device is polled with a zero timeout, whatever wait the caller asked for.
        auto n = inner_->read_timeout(buffer, 0);
        // A failed read, or a second empty read in a row, records kFailed and returns an error, so
        // the session stops waiting.
        if (!n.ok() || (*n == 0 && quiet_)) {
            out_ += char(fuzz::kFailed);  // a silent model ends the wait at once
            return device::err("silent");
        }
        // Remembers whether this read was empty, so only a run of two empty reads ends the wait.
        quiet_ = *n == 0;
        if (*n == 0) {
            out_ += char(fuzz::kNothing);
            return n;
        }
        // Marker byte 1 is followed by the whole buffer, and the full buffer size is returned.
        out_ += char(1);
        out_.append(reinterpret_cast<const char*>(buffer.data()), buffer.size());
        return buffer.size();
    }

private:
    std::unique_ptr<device::HidDevice> inner_;
    std::string& out_;
    bool quiet_ = false;
};

class ModelPort final : public device::SerialPort {
public:
    // Answers frames from the model directly and records every read in the CDC harness's stream.
    ModelPort(std::shared_ptr<sim::RecorderModel> m, std::string& out) : model_(std::move(m)), out_(out) {}
    const std::string& name() const override { return name_; }
    device::Status write_all(std::span<const uint8_t> bytes) override {
        // Only writes of exactly 64 bytes reach the model as a frame. The model's answer bytes are
        // queued for later reads.
        if (bytes.size() == 64) {
            sim::Frame f{};
            std::copy(bytes.begin(), bytes.end(), f.begin());
            if (auto a = model_->handle(f)) pending_.insert(pending_.end(), a->begin(), a->end());
        }
        return device::ok_status();
    }
    // The queued answer is kept. Reads always drain it in order.
    device::Status clear_input() override { return device::ok_status(); }
    device::Status set_timeout(device::Ms) override { return device::ok_status(); }
    device::PortRead read(std::span<uint8_t> bytes) override {
        using K = device::PortRead::Kind;
        // An empty queue records kFailed and reports a failed read.
        if (pending_.empty()) {
            out_ += char(fuzz::kFailed);
            return {K::Failed, 0, "silent"};
        }
        // At most 64 bytes per read: 100 queued bytes and a 128-byte buffer give 64 now and 36 on
        // the next read.
        const size_t n = std::min({bytes.size(), pending_.size(), size_t(64)});
        std::copy_n(pending_.begin(), n, bytes.begin());
        // The length goes in as one byte, which n ≤ 64 always fits.
        out_ += char(n);
        out_.append(pending_.begin(), pending_.begin() + n);
        pending_.erase(pending_.begin(), pending_.begin() + n);
        return {K::Data, n, {}};
    }

private:
    std::shared_ptr<sim::RecorderModel> model_;
    std::string& out_;
    std::deque<char> pending_;
    std::string name_ = "/dev/ttyACM0";
};

// The model byte is 1 for the Older family and 9 for the others. The alias, MAC and CSV text are
// fixed. Event i puts 8 + i % 8 at offset 3, its low byte at offset 11 and 1 + i % 4 at offset 14,
// so the 40-event case still gives distinct records.
std::shared_ptr<sim::RecorderModel> recorder(sim::RecorderModel::Family family, int events) {
    auto m = std::make_shared<sim::RecorderModel>(family);
    m->set_model_byte(family == sim::RecorderModel::Family::Older ? 1 : 9);
    m->set_mac({0xA4, 0xCF, 0x12, 0x0B, 0x3E, 0x01});
    m->set_slot(device::kSlotAlias, "Hala");
    m->set_csv("2025-03-14T08:00:00Z,Start,0A1B2C3D4E\n");
    for (int i = 0; i < events; ++i)
        m->put_event(uint32_t(i) * 16, {0xFE, 0, 0, uint8_t(8 + i % 8), 14, 3, 25, 0x0A, 0x1B, 0x2C, 0x3D, uint8_t(i),
                                        0, 0, uint8_t(1 + i % 4), 0});
    return m;
}

void usb_seeds() {
    // Set before any session, as the USB harnesses do in their initialization.
    fuzz::fast_usb_timings();
    // Each event count gives one HID seed and one CDC seed, each recorded against a fresh model.
    for (int events : {0, 3, 40}) {
        std::string hid_stream, cdc_stream;
        sim::FakeHidBackend backend;
        backend.attach("hid0", recorder(sim::RecorderModel::Family::Older, events));
        // Assumes the attached device opens, since the result is dereferenced without a check.
        RecordingHid hid(std::move(*backend.open_path("hid0")), hid_stream);
        fuzz::run_usb_session(device::UsbTransport::hid(hid));
        seed("fuzz_usb_hid", hid_stream);
        ModelPort port(recorder(sim::RecorderModel::Family::Current, events), cdc_stream);
        fuzz::run_usb_session(device::UsbTransport::cdc(port));
        seed("fuzz_usb_cdc", cdc_stream);
    }
}

// Lays out each seed as the NTP harness reads it: the round trip as two little-endian bytes, then
// 0 for a reply that carries the nonce, then the reply. For example, 1900 ms gives the bytes 0x6C
// and 0x07.
void ntp_seeds() {
    using namespace std::chrono;
    const device::NtpNonce nonce{1, 2, 3, 4, 5, 6, 7, 8};
    const auto request = device::build_ntp_request(nonce);
    for (int rtt : {3, 40, 1900}) {
        // The reply time is midnight plus rtt % 24 hours, which gives 3, 16 and 4 hours for the
        // three round trips.
        const auto reply = tools::good_ntp_reply(request, sys_days(2025y / March / 14) + hours(rtt % 24));
        std::string s{char(rtt & 0xFF), char(rtt >> 8), char(0)};
        s.append(reply.begin(), reply.end());
        seed("fuzz_ntp", s);
    }
}

// Small databases as the program writes them (512-byte pages keep them
// short), and the import tests' files that pass the import's checks of the
// file but not a start: values of the wrong type, older tables whose
// migration collides, an older table that migrates.
void db_seeds() {
    // The nullptr variant leaves a bare schema. The empty variant adds the sample rows only. Each
    // other variant runs its statements after the sample rows.
    const fs::path file = g_out / "seed.db";
    const char* variants[] = {
        nullptr,
        "",
        "UPDATE events SET occurred_at = CAST(occurred_at AS BLOB);",
        "DROP TABLE devices; CREATE TABLE devices (id INTEGER PRIMARY KEY, mac TEXT, model_number INTEGER);"
        "INSERT INTO devices (mac, model_number) VALUES ('AA:BB:CC:DD:EE:01', 563), ('AA:BB:CC:DD:EE:01', 563), (NULL, 562);",
        "DROP TABLE cards; CREATE TABLE cards (id INTEGER, token TEXT, worker_id INTEGER);"
        "INSERT INTO cards VALUES (1, 'IMP1', 1), (2, 'IMP1', 2);",
        "DROP TABLE devices; CREATE TABLE devices (id INTEGER PRIMARY KEY, mac TEXT, model_number INTEGER);"
        "INSERT INTO devices (mac, model_number) VALUES ('AA:BB:CC:DD:EE:01', 563);",
    };
    for (const char* extra : variants) {
        // Starts each variant from no file, so the page size below can still take effect.
        fs::remove(file);
        {
            auto db = db::open_db(file.string());
            // The first handle sets the page size and is closed at the end of its scope, before
            // init_db_schema_at creates the tables on the file.
            db->exec("PRAGMA page_size = 512");
        }
        auto db = db::init_db_schema_at(file.string());
        if (extra != nullptr) {
            db->exec("INSERT INTO workers (first_name, last_name, position, department) VALUES ('Jan', 'Kowalski', 'Magazyn', 'D1');"
                     "INSERT INTO cards (token, worker_id) VALUES ('0A1B2C3D4E', 1);"
                     "INSERT INTO devices (mac, model_number) VALUES ('A4:CF:12:0B:3E:01', 562);"
                     "INSERT INTO events (card_id, occurred_at, event_type, event_marker, event_source) "
                     "VALUES (1, '2025-03-14T08:00:00Z', 'Start', 'RFID', 'A4:CF:12:0B:3E:01');");
            // Foreign keys are switched off so the variants can drop and recreate tables that
            // other rows refer to.
            db->exec("PRAGMA foreign_keys = 0");
            db->exec(extra);
        }
        // Closed before slurp, so the seed holds the finished file.
        db->close();
        seed("fuzz_db_import", slurp(file));
    }
    // Removes the work file, so only harness folders remain in the output folder.
    fs::remove(file);
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is required, and exit code 2 marks wrong usage.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    // The USB seeds run the device code, so the QCoreApplication must exist first.
    QCoreApplication app(argc, argv);
    fuzz::quiet_logs();
    g_out = argv[1];
    fs::create_directories(g_out);
    // Producers run in a fixed order, so one run numbers its seeds the same way each time.
    json_seeds();
    app_file_seeds();
    wifi_seeds();
    manifest_seeds();
    worker_file_seeds();
    usb_seeds();
    ntp_seeds();
    db_seeds();
    // The total counts seeds across all harnesses.
    std::printf("%d seeds in %s\n", g_count, g_out.c_str());
    return 0;
}
