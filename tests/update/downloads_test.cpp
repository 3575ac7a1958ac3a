// Manifest fetch, ranged program download, auxiliary files and firmware
// images against the loopback update service over HTTPS.
#include "service_fixture.h"
#include "update/downloads.h"
#include "update/retry.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace vurnal::testing {
namespace {

using update::AppUpdateInfo;

// Reads the whole file in binary mode, so it can be compared byte for byte with what the service
// served.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Polls up to 2000 times, 5 ms apart (about 10 s), then gives the result of one last check.
bool wait_until_true(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Unless a checksum is given, it is the digest of exe itself; the size always equals exe's length.
AppUpdateInfo app_for(const std::string& exe, std::string checksum = {}) {
    AppUpdateInfo a;
    a.version = "4.2.0";
    a.download_url = "https://updates.test/app.exe";
    a.checksum_sha256 = checksum.empty() ? update::sha256_hex(exe) : checksum;
    a.file_size_bytes = exe.size();
    return a;
}

// Each case queues these statuses for the manifest path. For example, "503 twice" needs 3 requests
// before it succeeds, and three 503s fail after 3 requests, so there are at most 3 attempts. A 429
// is retried like a 503, but a 404 is not retried.
TEST_F(UpdateServiceTest, ManifestRetriesOnlyTransientFailures) {
    const std::string exe = bytes(10);
    service->set_manifest(manifest(exe));
    struct Case {
        const char* name;
        std::vector<int> statuses;
        bool ok;
        size_t requests;
    };
    const Case cases[] = {
        {"plain", {}, true, 1},
        {"503 twice", {503, 503}, true, 3},
        {"503 three times", {503, 503, 503}, false, 3},
        {"429 then 200", {429}, true, 2},
        {"404", {404}, false, 1},
    };
    // The service's request log keeps growing across cases, so each case counts only what came
    // after the previous total.
    size_t seen = 0;
    for (const auto& c : cases) {
        sim::ServiceFaults f;
        f.statuses["/manifest.json"] = c.statuses;
        service->set_faults(f);
        auto m = update::fetch_update_manifest(config);
        EXPECT_EQ(m.ok(), c.ok) << c.name;
        if (m) {
            EXPECT_EQ(m->app.version, "4.2.0");
        }
        EXPECT_EQ(service->requests().size() - seen, c.requests) << c.name;
        seen = service->requests().size();
    }
    // A manifest that arrives but has a null app fails after a single request: it is not treated
    // as transient.
    service->set_manifest("{\"app\":null}");
    auto bad = update::fetch_update_manifest(config);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(service->requests().size() - seen, 1u);
}

// A certificate from another CA, and a name the certificate does not cover, both fail before any
// request reaches the service's log.
TEST_F(UpdateServiceTest, CertificatesAreVerified) {
    service->set_manifest(manifest(bytes(1)));
    auto other_dir = make_temp_dir();
    {
        sim::TestCa stranger(other_dir, {"updates.test"});
        update::UpdateConfig untrusted = config;
        untrusted.ca_file = stranger.ca_file().string();
        auto r = update::fetch_update_manifest(untrusted);
        ASSERT_FALSE(r.ok());
        EXPECT_FALSE(update::is_transient(r.error())) << r.error().text;
        update::UpdateConfig wrong_name = config;
        wrong_name.service_url = "https://elsewhere.test";
        // Sends elsewhere.test to the loopback port, so the connection reaches the real service
        // and only the name check can fail.
        wrong_name.connect_to = {"elsewhere.test:443:127.0.0.1:" + std::to_string(service->port())};
        EXPECT_FALSE(update::fetch_update_manifest(wrong_name).ok());
    }
    std::filesystem::remove_all(other_dir);
    EXPECT_TRUE(service->requests().empty());
    EXPECT_TRUE(update::fetch_update_manifest(config).ok());
}

// 2,500,000 bytes in 1 MiB ranges give three requests. Progress is truncated: 1048576/2500000
// gives 41, 2097152/2500000 gives 83, and the last range gives 100.
TEST_F(UpdateServiceTest, ProgramIsFetchedInVerifiedRanges) {
    const std::string exe = bytes(2500000);
    service->set_file("/app.exe", exe);
    std::vector<int> progress;
    std::atomic<bool> cancel{false};
    auto path = update::download_with_progress(config, app_for(exe), cancel, [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(path.ok()) << path.error().text;
    EXPECT_EQ(path->filename(), "app_update.exe");
    EXPECT_EQ(read_file(*path), exe);
    // The body is written to app_update.exe.tmp first, and only the finished, verified file keeps
    // the final name.
    EXPECT_FALSE(std::filesystem::exists(work() / "app_update.exe.tmp"));
    EXPECT_EQ(progress, (std::vector<int>{41, 83, 100}));
    EXPECT_EQ(service->requests(), (std::vector<std::string>{"GET /app.exe Range: bytes=0-1048575",
                                                             "GET /app.exe Range: bytes=1048576-2097151",
                                                             "GET /app.exe Range: bytes=2097152-2499999"}));

    const std::string one = bytes(1);
    service->set_file("/app.exe", one);
    ASSERT_TRUE(update::download_with_progress(config, app_for(one), cancel, {}).ok());
    // A one-byte file still gets a ranged request, covering bytes 0 to 0.
    EXPECT_EQ(service->requests().back(), "GET /app.exe Range: bytes=0-0");
}

// When the service ignores the Range header on the first request, the client falls back to one
// plain GET for the whole file.
TEST_F(UpdateServiceTest, ServerWithoutRangesIsStreamed) {
    const std::string exe = bytes(300000);
    service->set_file("/app.exe", exe);
    sim::ServiceFaults f;
    f.ignore_ranges = true;
    service->set_faults(f);
    std::atomic<bool> cancel{false};
    auto path = update::download_with_progress(config, app_for(exe), cancel, {});
    ASSERT_TRUE(path.ok()) << path.error().text;
    EXPECT_EQ(read_file(*path), exe);
    EXPECT_EQ(service->requests(), (std::vector<std::string>{"GET /app.exe Range: bytes=0-299999", "GET /app.exe"}));
}

// The request counts show which failures are retried: a short range and a 503 take nine requests.
// A zero size and a cancel are refused before any request is sent.
TEST_F(UpdateServiceTest, ProgramDownloadFailures) {
    const std::string exe = bytes(5000);
    service->set_file("/app.exe", exe);
    struct Case {
        const char* name;
        sim::ServiceFaults faults;
        AppUpdateInfo app;
        bool cancelled;
        const char* error;
        size_t requests;
    };
    sim::ServiceFaults short_body;
    short_body.short_body["/app.exe"] = 4990;
    sim::ServiceFaults star;
    star.content_range_total = "*";
    sim::ServiceFaults busy;
    busy.statuses["/app.exe"] = {503, 503, 503, 503, 503, 503, 503, 503, 503};
    // A manifest size of 0 is refused before anything is fetched.
    AppUpdateInfo empty = app_for(exe);
    empty.file_size_bytes = 0;
    const Case cases[] = {
        {"digest mismatch", {}, app_for(exe, std::string(64, '0')), false,
         "Weryfikacja sumy kontrolnej nie powiodla sie", 1},
        {"short range", short_body, app_for(exe), false, "Niepełny zakres aktualizacji", 9},
        {"no total in Content-Range", star, app_for(exe), false, "Nieprawidłowy zakres pliku aktualizacji", 1},
        {"server busy", busy, app_for(exe), false, "Server Error (503)", 9},
        {"size 0", {}, empty, false, "Nieprawidłowy rozmiar aktualizacji", 0},
        {"cancelled", {}, app_for(exe), true, "Pobieranie anulowane", 0},
    };
    for (const auto& c : cases) {
        service->set_faults(c.faults);
        const size_t before = service->requests().size();
        std::atomic<bool> cancel{c.cancelled};
        auto r = update::download_with_progress(config, c.app, cancel, {});
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error().text.find(c.error), std::string::npos) << c.name << ": " << r.error().text;
        EXPECT_EQ(service->requests().size() - before, c.requests) << c.name;
        // No case may leave a final program file behind.
        EXPECT_FALSE(std::filesystem::exists(work() / "app_update.exe")) << c.name;
        if (std::string(c.name) == "digest mismatch") {
            EXPECT_FALSE(std::filesystem::exists(work() / "app_update.exe.tmp"));
        }
    }
}

// Builds an entry whose digest and size come from the content the test serves.
update::AuxFileInfo aux(const std::string& rel, const std::string& path, const std::string& content) {
    return {rel, "https://updates.test" + path, update::sha256_hex(content), content.size()};
}

// A good file is staged under a numbered name, and its .part file is gone once it is done.
TEST_F(UpdateServiceTest, AuxiliaryFilesAreStagedOrRefusedBeforeAnyDownload) {
    service->set_file("/de.json", "{\"a\":1}");
    service->set_file("/x.dll", "dll");
    auto staged = update::download_aux_files(config, {aux("lang/de.json", "/de.json", "{\"a\":1}")});
    ASSERT_TRUE(staged.ok()) << staged.error().text;
    ASSERT_EQ(staged->size(), 1u);
    EXPECT_EQ(staged->at(0).staged, work() / "app_update_aux_0");
    EXPECT_EQ(read_file(staged->at(0).staged), "{\"a\":1}");
    EXPECT_FALSE(std::filesystem::exists(work() / "app_update_aux_0.part"));

    const size_t before = service->requests().size();
    // A relative path that climbs out of the target folder refuses the whole batch: not even the
    // valid first entry is fetched.
    auto escape = update::download_aux_files(config, {aux("lang/de.json", "/de.json", "{\"a\":1}"),
                                                      aux("../x.dll", "/x.dll", "dll")});
    ASSERT_FALSE(escape.ok());
    EXPECT_EQ(escape.error().text.rfind("Pobieranie pliku ../x.dll nie powiodlo sie: ", 0), 0u);
    EXPECT_EQ(service->requests().size(), before);

    // The service sends "dll" but the digest was made from "DLL", so verification fails.
    auto wrong = update::download_aux_files(config, {aux("x.dll", "/x.dll", "DLL")});
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().text,
              "Pobieranie pliku x.dll nie powiodlo sie: Weryfikacja sumy kontrolnej pliku x.dll nie powiodla sie");
}

// A file is read up to the size its entry gives and staged only with exactly
// that size; an entry whose size bounds nothing refuses the release before
// anything is fetched.
TEST_F(UpdateServiceTest, AuxiliaryFileIsBoundedByItsManifestSize) {
    // The served variants are 100 bytes (exact), 101 bytes, 100 bytes plus 4 MiB, and 99 bytes.
    const std::string content = bytes(100, 4);
    service->set_file("/de.json", content);
    service->set_file("/longer.json", content + "x");
    service->set_file("/much-longer.json", content + bytes(4u << 20, 5));
    service->set_file("/shorter.json", content.substr(0, 99));
    // Takes a valid entry and gives it a different manifest size.
    auto sized = [](update::AuxFileInfo f, uint64_t size) {
        f.file_size_bytes = size;
        return f;
    };
    const update::AuxFileInfo first = aux("lang/de.json", "/de.json", content);
    const std::string too_long = "Nieprawidłowa długość pliku: odpowiedź dłuższa niż 100 bajtów podanych w manifeście";
    struct Case {
        const char* name;
        std::vector<update::AuxFileInfo> files;
        std::string error;
        size_t requests;
    };
    const Case cases[] = {
        {"one byte longer", {sized(aux("x.dll", "/longer.json", content), 100)}, too_long, 1},
        {"megabytes longer", {sized(aux("x.dll", "/much-longer.json", content), 100)}, too_long, 1},
        // Like a short range: worth another try.
        {"shorter", {sized(aux("x.dll", "/shorter.json", content), 100)},
         "Niepełny plik: 99 z 100 bajtów podanych w manifeście", 3},
        {"size 0 after a good entry", {first, sized(aux("x.dll", "/de.json", content), 0)},
         "Nieprawidłowy rozmiar pliku w manifeście: 0 bajtów (dozwolone od 1 do 268435456)", 0},
        {"size beyond the largest file", {first, sized(aux("x.dll", "/de.json", content), update::kMaxAuxFileBytes + 1)},
         "Nieprawidłowy rozmiar pliku w manifeście: 268435457 bajtów (dozwolone od 1 do 268435456)", 0},
        // The size bounds the read; the digest still decides.
        {"right size, wrong digest", {aux("x.dll", "/de.json", bytes(100, 9))},
         "Weryfikacja sumy kontrolnej pliku x.dll nie powiodla sie", 1},
    };
    for (const auto& c : cases) {
        // Clears the work folder so that files left by an earlier case cannot hide this case's
        // leftovers.
        std::filesystem::remove_all(work());
        const size_t before = service->requests().size();
        auto r = update::download_aux_files(config, c.files);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().text, "Pobieranie pliku x.dll nie powiodlo sie: " + c.error) << c.name;
        EXPECT_EQ(service->requests().size() - before, c.requests) << c.name;
        // Neither a staged file nor a .part file may remain for either entry, including the valid
        // first one.
        for (const char* name : {"app_update_aux_0", "app_update_aux_0.part", "app_update_aux_1", "app_update_aux_1.part"})
            EXPECT_FALSE(std::filesystem::exists(work() / name)) << c.name << ": " << name;
    }
    // The client stopped taking the long answer within its first pieces.
    EXPECT_TRUE(wait_until_true([&] { return service->answers_cut_short() >= 1; }));

    // With the exact size and digest, the same file stages normally once the failing cases are
    // done.
    auto exact = update::download_aux_files(config, {first});
    ASSERT_TRUE(exact.ok()) << exact.error().text;
    EXPECT_EQ(read_file(exact->at(0).staged), content);
}

// A firmware image is returned in memory, not staged; its last progress report is 100.
TEST_F(UpdateServiceTest, FirmwareImage) {
    const std::string fw = bytes(20000, 3);
    service->set_file("/fw.bin", fw);
    update::FirmwareInfo info{6, "https://updates.test/fw.bin", update::sha256_hex(fw), fw.size(), ""};
    std::vector<int> progress;
    auto image = update::download_firmware(config, info, [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(image.ok()) << image.error().text;
    EXPECT_EQ(std::string(image->begin(), image->end()), fw);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);

    // With a size of 0 the download still succeeds but reports no progress at all.
    info.file_size_bytes = 0;
    progress.clear();
    EXPECT_TRUE(update::download_firmware(config, info, [&](int p) { progress.push_back(p); }).ok());
    EXPECT_TRUE(progress.empty());

    // The service answers with an error body, and that body does not match the expected digest.
    info.download_url = "https://updates.test/missing.bin";  // an error page fails the digest
    auto missing = update::download_firmware(config, info, {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text, "Weryfikacja sumy kontrolnej firmware nie powiodla sie");
}

}  // namespace
}  // namespace vurnal::testing
