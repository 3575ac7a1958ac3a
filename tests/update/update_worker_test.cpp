// The update thread through its channel, reporting to a recording sink.
#include "../wifi/ui_pump.h"
#include "service_fixture.h"
#include "update/update_worker.h"

#include <fstream>

namespace vurnal::testing {
namespace {

namespace fs = std::filesystem;

class RecordingUpdateSink : public update::UpdateUiSink {
public:
    std::vector<std::string> calls;
    size_t count(const std::string& p) const {
        return std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.rfind(p, 0) == 0; });
    }
    void apply_app_update_check_started() override { calls.push_back("check_started"); }
    void apply_app_update_check_failed(const std::string& m) override { calls.push_back("check_failed " + m); }
    void apply_update_manifest(const update::UpdateManifest& m) override { calls.push_back("manifest " + m.app.version); }
    void apply_app_update_info(const update::AppUpdateSummary& s) override {
        calls.push_back("info " + s.version + " " + std::to_string(s.size) + (s.update_available ? " newer" : " same") +
                        (s.development_available ? " dev" : ""));
    }
    void apply_app_download_started() override { calls.push_back("download_started"); }
    void apply_app_download_progress(int p) override { calls.push_back("progress " + std::to_string(p)); }
    void apply_app_download_finished() override { calls.push_back("download_finished"); }
    void apply_app_download_failed(const std::string& m) override { calls.push_back("download_failed " + m); }
    void apply_app_download_cancelled() override { calls.push_back("download_cancelled"); }
    void apply_app_update_cancelled() override { calls.push_back("update_cancelled"); }
    void apply_app_install_failed(const std::string& m) override { calls.push_back("install_failed " + m); }
    void apply_update_service_missing() override { calls.push_back("no_service"); }
    void apply_firmware_check_started(const std::string& mac, uint8_t v) override {
        calls.push_back("fw_check " + mac + " " + std::to_string(v));
    }
    void apply_firmware_check_aborted(const std::string& mac) override { calls.push_back("fw_aborted " + mac); }
    void apply_firmware_service_missing(const std::string& mac, uint8_t v) override {
        calls.push_back("fw_no_service " + mac + " " + std::to_string(v));
    }
    void apply_firmware_check_result(const std::string& mac, const update::UpdateManifest&, uint32_t model,
                                     uint8_t v) override {
        calls.push_back("fw_result " + mac + " " + std::to_string(model) + " " + std::to_string(v));
    }
    void apply_firmware_missing(const std::string& mac) override { calls.push_back("fw_missing " + mac); }
    void apply_firmware_download_started(const std::string& mac, const std::string& text, uint8_t) override {
        calls.push_back("fw_download " + mac + " " + text);
    }
    void apply_firmware_download_progress(const std::string&, int p) override {
        calls.push_back("fw_progress " + std::to_string(p));
    }
    void apply_firmware_download_failed(const std::string& mac, const std::string& m) override {
        calls.push_back("fw_failed " + mac + " " + m);
    }
    void apply_firmware_handed_over(const std::string& mac, bool usb) override {
        calls.push_back("fw_handed " + mac + (usb ? " usb" : " wifi"));
    }
};

class UsbRecorder : public update::UsbFirmwarePort {
public:
    std::mutex m;
    std::vector<std::pair<std::string, size_t>> sent;
    std::atomic<bool> worker_gone{false};
    bool send_firmware_update(const std::string& mac, std::vector<uint8_t> image, std::optional<uint8_t>) override {
        if (worker_gone) return false;
        std::lock_guard lock(m);
        sent.emplace_back(mac, image.size());
        return true;
    }
};

class UpdateWorkerTest : public UpdateServiceTest {
protected:
    void SetUp() override {
        UpdateServiceTest::SetUp();
        test_app();
        fw = bytes(9000, 5);
        exe_bytes = bytes(1500000, 7);
        service->set_file("/app.exe", exe_bytes);
        service->set_file("/fw.bin", fw);
        service->set_file("/de.json", "{}");
        service->set_manifest(manifest(exe_bytes,
                                       R"(,"firmware":{"m563w":{"version":14,"download_url":"https://updates.test/fw.bin","checksum_sha256":")" +
                                           update::sha256_hex(fw) +
                                           R"(","file_size_bytes":9000,"release_notes":"fw"}},"files":[{"rel_path":"lang/de.json","download_url":"https://updates.test/de.json","checksum_sha256":")" +
                                           update::sha256_hex("{}") + R"(","file_size_bytes":2}])"));
        program_dir = dir / "program";
        fs::create_directories(program_dir);
        std::ofstream(program_dir / "vurnal") << "old";
    }
    void start() {
        auto [tx, rx] = make_channel<update::UpdateCommand>();
        auto [wtx, wrx] = make_channel<wifi::WifiCommand>();
        wifi_rx = std::make_unique<Receiver<wifi::WifiCommand>>(std::move(wrx));
        update::UpdateWorkerDeps deps;
        deps.ui = UiHandle(&test_app());
        deps.sink = sink;
        deps.wifi = wtx;
        deps.usb = usb;
        deps.exe = program_dir / "vurnal";
        deps.restart = [this](const fs::path& p) { restarted = p; };
        worker = std::make_unique<update::UpdateWorkerHandle>(update::start_update_worker(tx, std::move(rx), config, deps));
    }
    void send(update::UpdateCommand c) { ASSERT_FALSE(worker->sender.send(std::move(c)).has_value()); }
    bool wait_for(const std::string& prefix, size_t n = 1) {
        return pump_until([&] { return sink->count(prefix) >= n; });
    }
    void TearDown() override {
        worker.reset();
        pump_for(std::chrono::milliseconds(5));
        UpdateServiceTest::TearDown();
    }

    std::string fw, exe_bytes;
    fs::path program_dir;
    std::optional<fs::path> restarted;  // written on the update thread, read after the sink saw the result
    std::shared_ptr<RecordingUpdateSink> sink = std::make_shared<RecordingUpdateSink>();
    std::shared_ptr<UsbRecorder> usb = std::make_shared<UsbRecorder>();
    std::unique_ptr<Receiver<wifi::WifiCommand>> wifi_rx;
    std::unique_ptr<update::UpdateWorkerHandle> worker;
};

TEST_F(UpdateWorkerTest, CheckDownloadAndInstall) {
    start();
    ASSERT_TRUE(wait_for("info"));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"check_started", "manifest 4.2.0", "info 4.2.0 1500000 newer"}));
    sink->calls.clear();
    send(update::DownloadAppUpdate{true});  // no development build: the release one
    ASSERT_TRUE(wait_for("download_finished"));
    EXPECT_EQ(sink->calls.front(), "download_started");
    EXPECT_EQ(sink->calls.back(), "download_finished");
    EXPECT_EQ(sink->count("progress"), 2u);  // 69, 100
    send(update::InstallAppUpdate{});
    send(update::CancelAppUpdate{});  // a marker handled after the installation
    ASSERT_TRUE(wait_for("update_cancelled"));
    EXPECT_EQ(restarted, program_dir / "vurnal");
    std::ifstream in(program_dir / "lang" / "de.json");
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "{}");
    EXPECT_EQ(fs::file_size(program_dir / "vurnal"), exe_bytes.size());
}

// A download asked for before any check succeeded fetches the manifest
// itself; when none can be had the request still ends, with the reason.
TEST_F(UpdateWorkerTest, DownloadBeforeAnyManifestFetchesOneOrFails) {
    sim::ServiceFaults f;
    f.statuses["/manifest.json"] = {404, 404};
    service->set_faults(f);
    start();
    ASSERT_TRUE(wait_for("check_failed"));
    EXPECT_EQ(sink->calls.back().rfind("check_failed Nie udalo sie sprawdzic aktualizacji: ", 0), 0u);
    sink->calls.clear();
    send(update::DownloadAppUpdate{false});
    send(update::InstallAppUpdate{});
    ASSERT_TRUE(wait_for("install_failed"));
    ASSERT_EQ(sink->calls.size(), 3u);
    EXPECT_EQ(sink->calls[0], "download_started");
    EXPECT_EQ(sink->calls[1].rfind("download_failed Pobieranie nie powiodlo sie: ", 0), 0u) << sink->calls[1];
    EXPECT_EQ(sink->calls[2], "install_failed Instalacja nie powiodla sie: brak pobranej aktualizacji");
    send(update::DownloadAppUpdate{false});
    ASSERT_TRUE(wait_for("download_finished"));
    EXPECT_EQ(sink->count("download_started"), 2u);
    EXPECT_FALSE(restarted);
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

size_t requests_for(const sim::UpdateServiceSim& service, const std::string& prefix) {
    const auto all = service.requests();
    return std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
}

// Two files whose names differ only in "/" and "_" are staged apart and each
// installed at its own path.
TEST_F(UpdateWorkerTest, FilesWhoseNamesDifferOnlyInSlashAndUnderscoreInstallBoth) {
    service->set_file("/pl-dir.json", "{\"dir\":1}");
    service->set_file("/pl-flat.json", "{\"flat\":2}");
    auto entry = [](const std::string& rel, const std::string& path, const std::string& content) {
        return R"({"rel_path":")" + rel + R"(","download_url":"https://updates.test)" + path +
               R"(","checksum_sha256":")" + update::sha256_hex(content) + R"(","file_size_bytes":)" +
               std::to_string(content.size()) + "}";
    };
    service->set_manifest(manifest(exe_bytes, R"(,"files":[)" + entry("lang/pl.json", "/pl-dir.json", "{\"dir\":1}") +
                                                  "," + entry("lang_pl.json", "/pl-flat.json", "{\"flat\":2}") + "]"));
    start();
    ASSERT_TRUE(wait_for("info"));
    send(update::DownloadAppUpdate{false});
    ASSERT_TRUE(wait_for("download_finished"));
    send(update::InstallAppUpdate{});
    send(update::CancelAppUpdate{});  // a marker handled after the installation
    ASSERT_TRUE(wait_for("update_cancelled"));
    EXPECT_EQ(sink->count("install_failed"), 0u);
    EXPECT_EQ(restarted, program_dir / "vurnal");
    EXPECT_EQ(read_text(program_dir / "lang" / "pl.json"), "{\"dir\":1}");
    EXPECT_EQ(read_text(program_dir / "lang_pl.json"), "{\"flat\":2}");
}

// A request repeated while the first one runs (a double click that reached
// the thread) downloads nothing again; the installation has every file.
TEST_F(UpdateWorkerTest, RepeatedDownloadRequestDownloadsOnceAndInstallsEveryFile) {
    start();
    ASSERT_TRUE(wait_for("info"));
    send(update::DownloadAppUpdate{false});
    send(update::DownloadAppUpdate{false});
    ASSERT_TRUE(wait_for("download_finished", 2));
    EXPECT_EQ(sink->count("download_failed"), 0u);
    EXPECT_EQ(requests_for(*service, "GET /de.json"), 1u);
    const size_t exe_requests = requests_for(*service, "GET /app.exe");
    EXPECT_GE(exe_requests, 1u);
    send(update::InstallAppUpdate{});
    send(update::CancelAppUpdate{});
    ASSERT_TRUE(wait_for("update_cancelled"));
    EXPECT_EQ(requests_for(*service, "GET /app.exe"), exe_requests);
    EXPECT_EQ(restarted, program_dir / "vurnal");
    EXPECT_EQ(read_text(program_dir / "lang" / "de.json"), "{}");
}

// A later download that fails on an auxiliary file leaves nothing to install:
// the earlier release is dropped and the installation says why.
TEST_F(UpdateWorkerTest, DownloadFailingOnAnAuxiliaryFileLeavesNothingToInstall) {
    start();
    ASSERT_TRUE(wait_for("info"));
    send(update::DownloadAppUpdate{false});
    ASSERT_TRUE(wait_for("download_finished"));
    // A new release whose auxiliary file cannot be had.
    const std::string next = bytes(4000, 9);
    service->set_file("/app.exe", next);
    service->set_manifest(manifest(next, R"(,"files":[{"rel_path":"lang/de.json","download_url":"https://updates.test/gone.json","checksum_sha256":")" +
                                             update::sha256_hex("{}") + R"(","file_size_bytes":2}])"));
    send(update::CheckAppUpdateSilent{});
    send(update::DownloadAppUpdate{false});
    ASSERT_TRUE(wait_for("download_failed"));
    EXPECT_EQ(sink->calls.back().rfind("download_failed Pobieranie pliku lang/de.json nie powiodlo sie: ", 0), 0u)
        << sink->calls.back();
    send(update::InstallAppUpdate{});
    ASSERT_TRUE(wait_for("install_failed"));
    EXPECT_EQ(sink->calls.back(), "install_failed Instalacja nie powiodla sie: brak pobranej aktualizacji");
    EXPECT_FALSE(restarted);
    EXPECT_EQ(read_text(program_dir / "vurnal"), "old");
    EXPECT_FALSE(fs::exists(program_dir / "lang"));
}

TEST_F(UpdateWorkerTest, FirmwareCheckAndHandOver) {
    start();
    ASSERT_TRUE(wait_for("info"));
    sink->calls.clear();
    send(update::CheckFirmware{"a1:b2", 563, 12});
    send(update::DownloadFirmware{"a1:b2", std::string("a1b2.local"), 563});
    send(update::DownloadFirmware{"c3:d4", std::nullopt, 563});
    send(update::DownloadFirmware{"e5:f6", std::string("e5f6.local"), 562});
    ASSERT_TRUE(wait_for("fw_missing"));
    EXPECT_EQ(sink->calls.front(), "fw_check a1:b2 12");
    EXPECT_TRUE(std::count(sink->calls.begin(), sink->calls.end(), "fw_result a1:b2 563 12"));
    EXPECT_EQ(sink->count("fw_handed a1:b2 wifi"), 1u);
    EXPECT_EQ(sink->count("fw_handed c3:d4 usb"), 1u);
    EXPECT_EQ(sink->count("fw_download a1:b2 1.0.14"), 1u);

    auto first = wifi_rx->try_recv();
    ASSERT_TRUE(first);
    auto& ota = std::get<wifi::StartFirmwareUpdate>(*first);
    EXPECT_EQ(ota.address, "a1b2.local");
    EXPECT_EQ(std::string(ota.image.begin(), ota.image.end()), fw);
    EXPECT_EQ(ota.expected_version, 14);
    auto second = wifi_rx->try_recv();
    ASSERT_TRUE(second);
    EXPECT_TRUE(std::holds_alternative<wifi::ResumeDiscovery>(*second));  // model without firmware
    std::lock_guard lock(usb->m);
    EXPECT_EQ(usb->sent, (std::vector<std::pair<std::string, size_t>>{{"c3:d4", fw.size()}}));
}

// An image no recorder worker takes ends the update: the Wi-Fi side is
// reported here, the USB port reports its own failure.
TEST_F(UpdateWorkerTest, ImageNoWorkerTakesEndsTheUpdate) {
    start();
    ASSERT_TRUE(wait_for("info"));
    sink->calls.clear();
    wifi_rx.reset();
    usb->worker_gone = true;
    send(update::DownloadFirmware{"a1:b2", std::string("a1b2.local"), 563});
    send(update::DownloadFirmware{"c3:d4", std::nullopt, 563});
    send(update::CheckAppUpdateSilent{});
    ASSERT_TRUE(wait_for("info"));
    EXPECT_EQ(sink->count("fw_failed a1:b2 Brak połączenia z rejestratorem lub wątek komunikacji jest niedostępny"), 1u);
    EXPECT_EQ(sink->count("fw_failed c3:d4"), 0u);
    EXPECT_EQ(sink->count("fw_handed"), 0u);
}

TEST_F(UpdateWorkerTest, FirmwareFailuresResumeDiscovery) {
    sim::ServiceFaults f;
    f.statuses["/manifest.json"] = {404, 404};
    service->set_faults(f);
    start();
    ASSERT_TRUE(wait_for("check_failed"));
    // No manifest can be had: the request still ends with an answer.
    send(update::DownloadFirmware{"a1:b2", std::string("a1b2.local"), 563});
    ASSERT_TRUE(wait_for("fw_failed"));
    EXPECT_TRUE(std::holds_alternative<wifi::ResumeDiscovery>(*wifi_rx->try_recv()));
    // An image that fails its digest.
    service->set_file("/fw.bin", "not the image");
    send(update::DownloadFirmware{"a1:b2", std::string("a1b2.local"), 563});
    ASSERT_TRUE(wait_for("fw_failed", 2));
    EXPECT_EQ(sink->calls.back(),
              "fw_failed a1:b2 Pobieranie firmware nie powiodlo sie: Weryfikacja sumy kontrolnej firmware nie powiodla sie");
    EXPECT_TRUE(std::holds_alternative<wifi::ResumeDiscovery>(*wifi_rx->try_recv()));
    EXPECT_FALSE(wifi_rx->try_recv());
}

TEST_F(UpdateWorkerTest, WithoutAServiceNothingIsAskedAndEveryRequestIsAnswered) {
    config.service_url.clear();
    start();
    send(update::CheckAppUpdateSilent{});
    send(update::CheckFirmware{"a1:b2", 563, 12});
    send(update::DownloadFirmware{"a1:b2", std::string("a1b2.local"), 563});
    send(update::DownloadFirmware{"c3:d4", std::nullopt, 563});
    send(update::DownloadAppUpdate{false});
    send(update::InstallAppUpdate{});
    send(update::CheckAppUpdate{});
    ASSERT_TRUE(wait_for("no_service", 3));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{
                               "no_service", "no_service", "fw_no_service a1:b2 12",
                               "fw_failed a1:b2 Nie skonfigurowano serwera aktualizacji",
                               "fw_failed c3:d4 Nie skonfigurowano serwera aktualizacji", "download_started",
                               "download_failed Nie skonfigurowano serwera aktualizacji",
                               "install_failed Instalacja nie powiodla sie: brak pobranej aktualizacji", "no_service"}));
    auto resumed = wifi_rx->try_recv();
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(std::holds_alternative<wifi::ResumeDiscovery>(*resumed));
    EXPECT_FALSE(wifi_rx->try_recv());
    EXPECT_FALSE(restarted);
    EXPECT_EQ(service->connections(), 0);
}

}  // namespace
}  // namespace vurnal::testing
