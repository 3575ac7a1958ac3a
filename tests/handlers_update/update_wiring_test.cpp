// The real update thread started as start-up starts it, against the loopback
// update service: its results reach the globals and the recorder rows, and
// firmware for a USB recorder reaches the USB worker's channel.
#include "../handlers/db_test_support.h"
#include "../update/service_fixture.h"
#include "app_paths.h"
#include "common/log.h"
#include "handlers/app_update_handlers.h"
#include "handlers/update_wiring.h"
#include "update_fixture.h"

#include <QProcess>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vurnal::handlers::testing {
namespace {

using namespace std::chrono_literals;
using vurnal::testing::bytes;
namespace fs = std::filesystem;

// Builds a recorder row connected over USB with link kind 2.
device::DeviceInfo usb_row(const std::string& id, int32_t model, int32_t firmware) {
    device::DeviceInfo r;
    r.id = id;
    r.model_code = model;
    r.firmware_number = firmware;
    r.usb_connected = true;
    r.usb_link_kind = 2;
    return r;
}

class UpdateWiringTest : public vurnal::testing::UpdateServiceTest {
protected:
    void SetUp() override {
        UpdateServiceTest::SetUp();
        // Sets up a 9000-byte firmware file and a manifest that gives it as version 14 for m563w,
        // with the matching checksum and size, so the download passes verification.
        fw = bytes(9000, 5);
        service->set_file("/fw.bin", fw);
        service->set_manifest(manifest(
            "program", R"(,"firmware":{"m563w":{"version":14,"download_url":"https://updates.test/fw.bin","checksum_sha256":")" +
                           update::sha256_hex(fw) + R"(","file_size_bytes":9000,"release_notes":"fw"}})"));
        auto [u, r] = make_channel<device::UsbCommand>();
        usb_tx = u;
        // The USB receiver is kept in a member, so the update thread can hand firmware to the USB
        // worker's channel; a test that drops it closes that channel.
        usb_rx = std::make_unique<Receiver<device::UsbCommand>>(std::move(r));
    }
    // Each start gets a fresh command channel and the shared USB sender, and has no Wi-Fi link.
    UpdateSide start(update::UpdateConfig c) {
        auto [tx, rx] = make_channel<update::UpdateCommand>();
        return start_update_side(UiHandle(&w.root), w.model, std::move(tx), std::move(rx), usb_tx, WifiLink{},
                                 std::move(c));
    }

    std::string fw;
    UpdateWindow w;
    Sender<device::UsbCommand> usb_tx;
    std::unique_ptr<Receiver<device::UsbCommand>> usb_rx;
};

TEST_F(UpdateWiringTest, StartCheckAndUsbFirmwareDownload) {
    w.devices().replace_all({usb_row("AA:01", 563, 10)});
    UpdateSide side = start(config);
    // The start-up check runs without any command and fills both the updates global and the row of
    // the USB recorder.
    ASSERT_TRUE(wait_until([&] { return w.updates().check_result_flag(); }));
    EXPECT_TRUE(w.updates().update_available());
    EXPECT_EQ(w.updates().available_version(), "4.2.0");
    EXPECT_EQ(w.updates().check_result_text(), "Nowe");
    EXPECT_FALSE(w.updates().server_flag());
    EXPECT_TRUE(w.row("AA:01").update_available);
    EXPECT_EQ(w.row("AA:01").available_version_str, "1.0.14");

    // A send that returns no value was queued.
    ASSERT_FALSE(side.sender.send(update::DownloadFirmware{"AA:01", std::nullopt, 563}).has_value());
    auto cmd = usb_rx->recv_for(20s);
    ASSERT_TRUE(cmd && std::holds_alternative<device::usb_command::FirmwareUpdate>(*cmd));
    const auto& job = std::get<device::usb_command::FirmwareUpdate>(*cmd);
    EXPECT_EQ(job.device_key, "AA:01");
    EXPECT_EQ(std::string(job.image.begin(), job.image.end()), fw);
    // The USB job carries the exact downloaded bytes and the manifest's version 14.
    EXPECT_EQ(job.expected_version, std::optional<int32_t>(14));
    // The progress and the end of the download arrive as separate posts.
    ASSERT_TRUE(wait_until([&] { return w.row("AA:01").download_progress == 100 && !w.row("AA:01").downloading; }));
    EXPECT_EQ(w.row("AA:01").firmware_update_text, "");
}

TEST_F(UpdateWiringTest, UnreachableServiceReportsTheCheckAndTheRecorder) {
    update::UpdateConfig c = config;
    // Connections to the service host are sent to port 1 on the loopback address, and the short
    // pause keeps retries quick, so the check fails soon.
    c.connect_to = {"updates.test:443:127.0.0.1:1"};
    c.retry_pause = 1ms;
    w.devices().replace_all({usb_row("AA:01", 563, 10)});
    UpdateSide side = start(c);
    ASSERT_TRUE(wait_until([&] { return !w.updates().server_status_text().isEmpty(); }));
    EXPECT_TRUE(w.updates().server_status_text().startsWith("Nie udalo sie sprawdzic aktualizacji: "));
    EXPECT_FALSE(w.updates().server_flag());
    EXPECT_FALSE(w.updates().check_result_flag());

    auto port = make_usb_update_port(side.sender);
    // The port reports success even though the later manifest request will fail.
    ASSERT_TRUE(port->check_device_firmware("AA:01", 563, 10).ok());
    ASSERT_TRUE(wait_until([&] { return w.row("AA:01").firmware_update_text == "Nie udało się pobrać manifestu"; }));
    EXPECT_FALSE(w.row("AA:01").checking_update);
    // The check sets the firmware number from the value passed in, 10, and keeps it when the
    // manifest cannot be had.
    EXPECT_EQ(w.row("AA:01").firmware_number, 10);
}

TEST_F(UpdateWiringTest, ImageTheUsbWorkerCannotTakeEndsTheUpdate) {
    w.devices().replace_all({usb_row("AA:01", 563, 10)});
    auto port = make_usb_firmware_port(usb_tx, UiHandle(&w.root), w.model);
    // Dropping the USB receiver makes the hand-over fail, which ends the recorder's update with
    // the popup and the no-link text.
    usb_rx.reset();
    EXPECT_FALSE(port->send_firmware_update("AA:01", {1, 2, 3}, 14));
    ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"ota_failed:AA:01"});
    EXPECT_EQ(w.row("AA:01").firmware_update_text, kNoRecorderLinkText);
    EXPECT_FALSE(w.row("AA:01").downloading);
}

// A double click on "Aktualizuj": the second request, made while the first
// runs, is left out; one download, and the window follows it to its end.
TEST_F(UpdateWiringTest, DoubleClickOnUpdateDownloadsOnce) {
    const std::string exe = bytes(300000, 7);
    service->set_file("/app.exe", exe);
    service->set_file("/pl.json", "{}");
    // The release has a 300000-byte program and one 2-byte auxiliary file, so the download takes
    // long enough for the second click to come while the first is running.
    service->set_manifest(manifest(exe, R"(,"files":[{"rel_path":"lang/pl.json","download_url":"https://updates.test/pl.json","checksum_sha256":")" +
                                            update::sha256_hex("{}") + R"(","file_size_bytes":2}])"));
    UpdateSide side = start(config);
    ASSERT_TRUE(wait_until([&] { return w.updates().check_result_flag(); }));
    AppUpdateHandlers buttons(&w.window, side.sender, side.cancel_flag);
    buttons.download_update();
    EXPECT_TRUE(w.updates().download_running());
    // This request comes while the first is still running and queues nothing.
    buttons.download_update();
    ASSERT_TRUE(wait_until([&] { return w.updates().download_complete(); }));
    EXPECT_FALSE(w.updates().download_running());
    EXPECT_EQ(w.updates().failure_text(), "");
    // A check queued now runs after anything queued before it.
    ASSERT_FALSE(side.sender.send(update::CheckAppUpdateSilent{}).has_value());
    auto count = [&](const std::string& prefix) {
        const auto all = service->requests();
        return std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    };
    // One queue serves all commands: by the time the second manifest request arrives, the single
    // download has already run, so pl.json was fetched only once.
    ASSERT_TRUE(wait_until([&] { return count("GET /manifest.json") == 2; }));
    EXPECT_EQ(count("GET /pl.json"), 1);
    EXPECT_TRUE(w.updates().download_complete());
    EXPECT_EQ(w.updates().download_percent(), 100);
}

// An auxiliary file that breaks the size its entry gives ends the download
// from the window's update button with the reason in the failure popup's
// text; nothing of the release is staged and the program is not fetched.
TEST_F(UpdateWiringTest, AuxiliaryFileBreakingItsSizeFailsTheDownloadWithTheReason) {
    const std::string exe = bytes(3000, 7);
    const std::string content = bytes(100, 4);
    service->set_file("/app.exe", exe);
    // The service serves only 60 of the 100 bytes whose checksum the entry gives.
    service->set_file("/pl.json", content.substr(0, 60));
    auto entry_of_size = [&](uint64_t size) {
        return R"(,"files":[{"rel_path":"lang/pl.json","download_url":"https://updates.test/pl.json","checksum_sha256":")" +
               update::sha256_hex(content) + R"(","file_size_bytes":)" + std::to_string(size) + "}]";
    };
    struct Case {
        const char* name;
        uint64_t size;
        std::string reason;
        long requests;  // of the file
    };
    // A size of 0 is refused before any request, while a 100-byte entry answered with 60 bytes is
    // asked 3 times before it fails.
    const Case cases[] = {
        {"no usable size", 0, "Nieprawidłowy rozmiar pliku w manifeście: 0 bajtów (dozwolone od 1 do 268435456)", 0},
        {"shorter answer", 100, "Niepełny plik: 60 z 100 bajtów podanych w manifeście", 3},
    };
    // A short retry pause keeps the three requests of the second case quick.
    config.retry_pause = 1ms;
    UpdateSide side = start(config);
    ASSERT_TRUE(wait_until([&] { return w.updates().check_result_flag(); }));
    AppUpdateHandlers buttons(&w.window, side.sender, side.cancel_flag);
    auto count = [&](const std::string& prefix) {
        const auto all = service->requests();
        return std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->set_manifest(manifest(exe, entry_of_size(c.size)));
        // The thread takes the new manifest before the download (one queue);
        // the offer stands: the entry fails only the download.
        ASSERT_FALSE(side.sender.send(update::CheckAppUpdateSilent{}).has_value());
        const long before = count("GET /pl.json");
        buttons.download_update();
        ASSERT_TRUE(wait_until([&] { return !w.updates().download_running(); }));
        EXPECT_EQ(w.updates().failure_text().toStdString(), "Pobieranie pliku lang/pl.json nie powiodlo sie: " + c.reason);
        EXPECT_FALSE(w.updates().download_complete());
        EXPECT_TRUE(w.updates().update_available());
        EXPECT_EQ(count("GET /pl.json") - before, c.requests);
        // The auxiliary file is fetched before the program, so a failure here means app.exe is
        // never asked for.
        EXPECT_EQ(count("GET /app.exe"), 0);
        // Each failed download leaves the work folder empty.
        for (const auto& e : fs::directory_iterator(*config.work_dir()))
            ADD_FAILURE() << "left in the download folder: " << e.path().filename();
    }
}

// The peak resident memory of this process (VmHWM), reset to the present
// figure when `reset` is given; 0 when the system does not tell.
long peak_memory_kib(bool reset = false) {
    // Writing 5 to clear_refs resets the VmHWM peak to the current resident size on Linux.
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Reads the current resident size, VmRSS, in KiB in the same way as the peak; returns 0 when the
// line is missing.
long resident_memory_kib() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The update-service simulator, run as its own process so that only the
// program's side of the transfer counts in this process's memory, answers
// 64 MiB for a file whose entry says 100 bytes. The download fails at once
// with the reason in the failure popup's text, and memory stays within a few
// megabytes of the idle figure taken after the start-up check.
TEST_F(UpdateWiringTest, OversizedAuxiliaryAnswerIsRefusedWithinAFewMegabytes) {
    const fs::path served = dir / "served";
    fs::create_directories(served);
    const std::string exe = bytes(3000, 7);
    std::ofstream(served / "app.exe", std::ios::binary) << exe;
    {
        std::ofstream big(served / "pl.json", std::ios::binary);
        const std::string piece = bytes(1u << 20, 4);
        // 64 pieces of 1 << 20 bytes make a 64 MiB file, far beyond the 100 bytes its entry gives.
        for (int i = 0; i < 64; ++i) big << piece;
        ASSERT_TRUE(big.good());
    }
    std::ofstream(served / "manifest.json")
        << R"({"app":{"version":"4.2.0","download_url":"https://localhost/app.exe","checksum_sha256":")" +
               update::sha256_hex(exe) + R"(","file_size_bytes":3000,"release_notes":"Nowe"},)" +
               R"("files":[{"rel_path":"lang/pl.json","download_url":"https://localhost/pl.json","checksum_sha256":")" +
               update::sha256_hex(bytes(100, 4)) + R"(","file_size_bytes":100}]})";

    QProcess sim;
    sim.start(QStringLiteral(VURNAL_BUILD_DIR "/tools/net/vurnal_update_service_sim"),
              {QString::fromStdString(served.string())});
    ASSERT_TRUE(sim.waitForStarted(20000));
    // The simulator prints its banner once it is listening, so waiting for the first line also
    // waits for the port.
    ASSERT_TRUE(wait_until([&] { return sim.canReadLine(); }));
    // "update service on https://localhost:PORT (trust CA-FILE)"
    const std::string banner = QString::fromUtf8(sim.readLine()).trimmed().toStdString();
    const std::string lead = "update service on https://localhost:";
    ASSERT_EQ(banner.rfind(lead, 0), 0u) << banner;
    const size_t trust = banner.find(" (trust ");
    ASSERT_NE(trust, std::string::npos) << banner;
    update::UpdateConfig c = config;
    c.service_url = "https://localhost";
    // " (trust " is 8 characters long, so the path starts at trust + 8, and the length size -
    // trust - 9 drops the closing parenthesis: "... (trust ca.pem)" gives "ca.pem".
    c.ca_file = banner.substr(trust + 8, banner.size() - trust - 9);
    // The port is the text between the lead and " (trust ", and requests to localhost:443 are sent
    // to it on the loopback address.
    c.connect_to = {"localhost:443:127.0.0.1:" + banner.substr(lead.size(), trust - lead.size())};

    UpdateSide side = start(c);
    ASSERT_TRUE(wait_until([&] { return w.updates().check_result_flag(); }));
    ASSERT_TRUE(w.updates().update_available());
    AppUpdateHandlers buttons(&w.window, side.sender, side.cancel_flag);
    // Handling the events already posted before taking the idle figure keeps their work out of the
    // measured peak.
    QCoreApplication::processEvents();
    const long idle = resident_memory_kib();
    // If resetting leaves the peak more than 1 MiB above the idle size, the reset did not work and
    // the comparison would mean nothing.
    if (peak_memory_kib(true) > idle + 1024) GTEST_SKIP() << "the peak memory figure cannot be reset here";

    const auto started = std::chrono::steady_clock::now();
    buttons.download_update();
    ASSERT_TRUE(wait_until([&] { return !w.updates().download_running(); }));
    const long peak = peak_memory_kib();
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(w.updates().failure_text().toStdString(),
              "Pobieranie pliku lang/pl.json nie powiodlo sie: Nieprawidłowa długość pliku: odpowiedź dłuższa niż 100 "
              "bajtów podanych w manifeście");
    EXPECT_FALSE(w.updates().download_complete());
    for (const auto& e : fs::directory_iterator(*c.work_dir()))
        ADD_FAILURE() << "left in the download folder: " << e.path().filename();
    std::printf("idle %ld KiB, peak during the oversized answer %ld KiB (+%ld KiB), %lld ms\n", idle, peak,
                peak - idle, static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    // The whole transfer may raise the peak by less than 4 MiB over idle, which is far below the
    // 64 MiB the simulator sends.
    EXPECT_LT(peak - idle, 4 * 1024);
    // The simulator is stopped only after the checks; an assertion that fails earlier leaves
    // stopping it to the QProcess destructor.
    sim.terminate();
    sim.waitForFinished(10000);
}

// Start-up's way: no configuration handed in, the service read from
// update-service.json in Documents/Zenthrovak under a temporary HOME, and the
// log written to vurnal.log there.
class AppFolderServiceTest : public UpdateWiringTest {
protected:
    void SetUp() override {
        UpdateWiringTest::SetUp();
        use_temp_home();
        folder = *app::app_folder();
        // The folder is emptied and made again so that no earlier settings file or log remains in
        // it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The origin names the loopback address and the service's port with no path, as the
        // setting file expects.
        origin = "https://127.0.0.1:" + std::to_string(service->port());
    }
    void TearDown() override {
        // Logging is shut down before the base teardown, so the log file is closed before the
        // temporary folders go away.
        vurnal::log::shutdown_logging();
        UpdateWiringTest::TearDown();
    }
    // init_logging returns an empty string on success, so a non-empty value fails the test with
    // its message.
    void start_log() { ASSERT_EQ(vurnal::log::init_logging((folder / "vurnal.log").string()), ""); }
    UpdateSide start_as_startup_does() {
        auto [tx, rx] = make_channel<update::UpdateCommand>();
        // No UpdateConfig is passed, so the service comes from the setting file in the application
        // folder, as at start-up.
        return start_update_side(UiHandle(&w.root), w.model, std::move(tx), std::move(rx), usb_tx, WifiLink{});
    }
    void write_setting(const std::string& text) { std::ofstream(folder / app::kUpdateServiceFileName) << text; }
    std::vector<std::string> log_lines(const std::string& level) const {
        std::ifstream in(folder / "vurnal.log");
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            if (line.find("[" + level + "]") != std::string::npos) found.push_back(line);
        return found;
    }

    fs::path folder;
    std::string origin;
};

TEST_F(AppFolderServiceTest, ServiceNamedInTheApplicationFolderIsAsked) {
    start_log();
    // The CA is copied next to the setting and named there by a relative path; the URL's trailing
    // slash is accepted.
    fs::copy_file(ca->ca_file(), folder / "private-ca.pem");
    write_setting(R"({"url":")" + origin + R"(/","ca_file":"private-ca.pem"})");
    service->set_manifest(manifest("program", R"(,"firmware":{"m563w":{"version":14,"download_url":")" + origin +
                                                  R"(/fw.bin","checksum_sha256":")" + update::sha256_hex(fw) +
                                                  R"(","file_size_bytes":9000,"release_notes":"fw"}})"));
    w.devices().replace_all({usb_row("AA:01", 563, 10)});
    UpdateSide side = start_as_startup_does();
    ASSERT_TRUE(wait_until([&] { return w.updates().check_result_flag(); }));
    EXPECT_EQ(w.updates().available_version(), "4.2.0");
    EXPECT_EQ(w.updates().server_status_text(), "");
    EXPECT_TRUE(w.row("AA:01").update_available);
    EXPECT_EQ(w.row("AA:01").available_version_str, "1.0.14");

    ASSERT_FALSE(side.sender.send(update::DownloadFirmware{"AA:01", std::nullopt, 563}).has_value());
    auto cmd = usb_rx->recv_for(20s);
    ASSERT_TRUE(cmd && std::holds_alternative<device::usb_command::FirmwareUpdate>(*cmd));
    const auto& job = std::get<device::usb_command::FirmwareUpdate>(*cmd);
    EXPECT_EQ(std::string(job.image.begin(), job.image.end()), fw);
    // Exactly two requests reach the service: the start-up manifest and the firmware file.
    EXPECT_EQ(service->requests(), (std::vector<std::string>{"GET /manifest.json", "GET /fw.bin"}));
    const auto info = log_lines("INFO");
    EXPECT_TRUE(std::any_of(info.begin(), info.end(), [&](const std::string& l) {
        // The service line is compared from the tenth character onward, past the first nine
        // characters of each log line.
        return l.size() > 9 && l.substr(9) == "[INFO] Serwer aktualizacji: " + origin;
    }));
    EXPECT_EQ(log_lines("ERROR"), std::vector<std::string>{});
    EXPECT_EQ(log_lines("WARN"), std::vector<std::string>{});
}

TEST_F(AppFolderServiceTest, WithoutAUsableAddressNothingIsAskedAndTheWindowSaysSo) {
    struct Case {
        const char* name;
        // Each case with a setting makes exactly one error line naming update-service.json; the
        // missing file makes none.
        std::string setting;  // empty: no file
        bool error_line;
    };
    const std::string ca_file = ca->ca_file().string();
    const std::vector<Case> cases = {
        {"no file", "", false},
        {"plain http", R"({"url":"http://127.0.0.1:)" + std::to_string(service->port()) + R"("})", true},
        {"a path", R"({"url":")" + origin + R"(/updates","ca_file":")" + ca_file + R"("})", true},
        {"a missing CA file", R"({"url":")" + origin + R"(","ca_file":"missing.pem"})", true},
        {"url twice", R"({"url":")" + origin + R"(","url":")" + origin + R"("})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder / app::kUpdateServiceFileName);
        if (!c.setting.empty()) write_setting(c.setting);
        start_log();
        w.devices().replace_all({usb_row("AA:01", 563, 10)});
        // The status text is cleared before each start, so the wait below sees the note that this
        // start sets.
        w.updates().set_server_status_text({});
        {
            // The block ends the update side and the buttons before the log is read at the end of
            // the case.
            UpdateSide side = start_as_startup_does();
            AppUpdateHandlers buttons(&w.window, side.sender, side.cancel_flag);
            ASSERT_TRUE(wait_until([&] { return w.updates().server_status_text() == update::kNoUpdateServiceText; }));
            EXPECT_FALSE(w.updates().server_flag());
            EXPECT_FALSE(w.updates().check_result_flag());

            // A recorder identified on USB: its row says why nothing is offered.
            ASSERT_TRUE(make_usb_update_port(side.sender)->check_device_firmware("AA:01", 563, 10).ok());
            ASSERT_TRUE(wait_until([&] { return w.row("AA:01").firmware_update_text == update::kNoUpdateServiceText; }));
            EXPECT_FALSE(w.row("AA:01").checking_update);
            EXPECT_FALSE(w.row("AA:01").update_available);
            EXPECT_EQ(w.row("AA:01").firmware_number, 10);

            // "Check for updates" answers with the same note.
            w.updates().set_server_status_text({});
            // The note is cleared first, so its return shows that the button's own check set it.
            buttons.check_update();
            ASSERT_TRUE(wait_until([&] { return w.updates().server_status_text() == update::kNoUpdateServiceText; }));
        }
        EXPECT_EQ(log_lines("WARN"), std::vector<std::string>{});
        const auto errors = log_lines("ERROR");
        ASSERT_EQ(errors.size(), c.error_line ? 1u : 0u);
        if (c.error_line) {
            EXPECT_NE(errors[0].find("update-service.json"), std::string::npos) << errors[0];
        }
    }
    // No case opens any connection to the service.
    EXPECT_EQ(service->connections(), 0);
}

}  // namespace
}  // namespace vurnal::handlers::testing
