// Program update downloads: auxiliary files and the executable, each bounded
// by the size its manifest entry gives and verified against its digest.
#include "common/file_sync.h"
#include "common/log.h"
#include "update/downloads.h"
#include "update/sha256.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace vurnal::update {

namespace {

namespace fs = std::filesystem;

net::Error file_error(const std::string& what, const fs::path& p) {
    // errno is read when the error is built, so this must run right after the failing call, before
    // anything else can change errno.
    return net::Error{what + " " + p.string() + ": " + std::strerror(errno), net::ErrorKind::File, 0};
}

bool forbidden_char(unsigned char c) {
    // Rejects control characters, DEL and characters such as ':' and '*'. The ':' check also rules
    // out a drive prefix like "C:".
    return c < 0x20 || c == 0x7f || c == '"' || c == '%' || c == '&' || c == '|' || c == '<' || c == '>' ||
           c == '^' || c == '*' || c == '?' || c == ':';
}

std::string aux_too_long_text(uint64_t size) {
    return "Nieprawidłowa długość pliku: odpowiedź dłuższa niż " + std::to_string(size) +
           " bajtów podanych w manifeście";
}

std::string aux_too_short_text(uint64_t got, uint64_t size) {
    return "Niepełny plik: " + std::to_string(got) + " z " + std::to_string(size) + " bajtów podanych w manifeście";
}

// A size the download can bound a file by.
std::optional<std::string> aux_size_fault(const AuxFileInfo& file) {
    // A size of 0 or above kMaxAuxFileBytes is refused, so every download has a known, bounded
    // length.
    if (file.file_size_bytes >= 1 && file.file_size_bytes <= kMaxAuxFileBytes) return std::nullopt;
    return "Nieprawidłowy rozmiar pliku w manifeście: " + std::to_string(file.file_size_bytes) +
           " bajtów (dozwolone od 1 do " + std::to_string(kMaxAuxFileBytes) + ")";
}

// One try of one auxiliary file: its bytes go to the partial name as they
// arrive, never more than the size the manifest gives; the staged name is
// given only to a file of exactly that size and the right digest.
net::Result<net::Unit> fetch_aux(const UpdateConfig& config, const AuxFileInfo& file, const fs::path& target) {
    const uint64_t size = file.file_size_bytes;
    // Bytes go to the partial name with mode 0600 and reach the target name only through commit.
    PartialFile out(target, 0600);
    const auto write_error = [&](const std::string& why) {
        return net::Error{"cannot write " + out.partial().string() + ": " + why, net::ErrorKind::File, 0};
    };
    if (auto e = out.open()) return write_error(*e);
    Sha256 digest;
    uint64_t got = 0;
    auto on_head = [&](const net::HttpHead& h) -> std::optional<net::Error> {
        // Any status outside 200 to 299 stops the transfer before any body byte is written.
        if (h.status < 200 || h.status > 299)
            return net::Error{net::status_error_text(h.status, file.download_url), net::ErrorKind::Status, h.status};
        return std::nullopt;
    };
    // got never exceeds size, so size - got does not wrap. Example: size 100, got 90, a 20-byte
    // piece is refused because only 10 bytes remain.
    auto on_data = [&](std::string_view piece) -> std::optional<net::Error> {
        // The transfer stops here: nothing beyond the size is read.
        if (piece.size() > size - got) return net::Error::other(aux_too_long_text(size));
        if (auto e = out.write(piece)) return write_error(*e);
        digest.update(piece);
        got += piece.size();
        return std::nullopt;
    };
    net::HttpClient client(config.http(config.aux_connect_ms, config.aux_timeout_ms));
    auto r = client.stream(net::get_request(file.download_url), on_head, on_data);
    if (!r) return r.error();
    // A body shorter than the manifest size gets the UnexpectedEof kind, naming bytes received
    // against bytes expected.
    if (got < size) return net::Error{aux_too_short_text(got, size), net::ErrorKind::UnexpectedEof, 0};
    if (!checksum_matches(digest.hex(), file.checksum_sha256))
        return net::Error::other("Weryfikacja sumy kontrolnej pliku " + file.rel_path + " nie powiodla sie");
    // Commit is reached only with exactly size bytes and a matching digest.
    if (auto e = out.commit()) return write_error(*e);
    return net::Unit{};
}

enum class RangeOutcome { Bytes, Plain };

// One try of one range; on status 200 at the start the server ignores ranges.
net::Result<RangeOutcome> fetch_range(const net::HttpClient& client, const std::string& url, uint64_t start,
                                      uint64_t end, uint64_t size, long timeout_ms, std::string& out) {
    // out is cleared first, so a retried range never keeps bytes from a failed try.
    out.clear();
    // The range is inclusive. Example: start 0 and end 1048575 want 1048576 bytes.
    const uint64_t want = end - start + 1;
    bool plain = false;
    net::HttpRequest req = net::get_request(url, timeout_ms);
    req.headers.push_back("Range: bytes=" + std::to_string(start) + "-" + std::to_string(end));
    auto on_head = [&](const net::HttpHead& h) -> std::optional<net::Error> {
        // A 200 answer to the first range means the server sends the whole file. The transfer is
        // cut with a marker error and plain tells the caller to stream it whole instead.
        if (h.status == 200 && start == 0) {
            plain = true;
            return net::Error::other("plain");
        }
        if (h.status >= 400 && h.status <= 599)
            return net::Error{net::status_error_text(h.status, url), net::ErrorKind::Status, h.status};
        auto it = h.headers.find("content-range");
        // Example: start 0, end 99, size 1000 expect "bytes 0-99/1000". Any other status, a
        // missing header or a different text fails the range.
        const std::string expected =
            "bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" + std::to_string(size);
        if (h.status != 206 || it == h.headers.end() || it->second != expected)
            return net::Error::other("Nieprawidłowy zakres pliku aktualizacji");
        return std::nullopt;
    };
    auto on_data = [&](std::string_view piece) -> std::optional<net::Error> {
        out.append(piece);
        if (out.size() > want) return net::Error::other("Nieprawidłowa długość zakresu aktualizacji");
        return std::nullopt;
    };
    auto r = client.stream(req, on_head, on_data);
    // Checked before r, because the marker error from on_head makes r a failure.
    if (plain) return RangeOutcome::Plain;
    if (!r && r.error().kind == net::ErrorKind::UnexpectedEof)
        return net::Error{"Niepełny zakres aktualizacji", net::ErrorKind::UnexpectedEof, 0};
    if (!r) return r.error();
    // Also catches a finished 200 response for the first range, treating it the same as the
    // aborted one.
    if (r->status == 200 && start == 0) return RangeOutcome::Plain;
    // A body shorter than the range is reported as UnexpectedEof, the same as a broken transfer.
    if (out.size() < want) return net::Error{"Niepełny zakres aktualizacji", net::ErrorKind::UnexpectedEof, 0};
    return RangeOutcome::Bytes;
}

// Refers to download_attempt's file, digest, byte count and last percent, so the range path and
// the streaming path add to the same totals.
struct Sink {
    std::ofstream& file;
    Sha256& digest;
    uint64_t& done;
    uint64_t size;
    int& last_percent;
    const std::function<void(int)>& progress;

    std::optional<net::Error> put(std::string_view bytes, const fs::path& path) {
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) return file_error("cannot write", path);
        digest.update(bytes);
        done += bytes.size();
        if (size > 0) {
            // Example: 512 of 2048 bytes gives 25. The callback runs only when the whole percent
            // changes, and the size check avoids dividing by zero.
            int percent = static_cast<int>(done * 100 / size);
            if (percent != last_percent) {
                last_percent = percent;
                if (progress) progress(percent);
            }
        }
        return std::nullopt;
    }
};

// One attempt of the whole download.
net::Result<fs::path> download_attempt(const UpdateConfig& config, const fs::path& dir, const AppUpdateInfo& app,
                                       const std::atomic<bool>& cancel, const std::function<void(int)>& progress) {
    auto log = log::get("update");
    if (cancel) return net::Error::other("Pobieranie anulowane");
    const uint64_t size = app.file_size_bytes;
    log->info("DIAG: download_with_progress start url={} expected_size={} expected_checksum={}", app.download_url, size,
              app.checksum_sha256);
    // A zero size would leave the range loop with nothing to fetch, so it is refused.
    if (size == 0) return net::Error::other("Nieprawidłowy rozmiar aktualizacji");

    net::HttpClient client(config.http(config.exe_connect_ms, config.exe_timeout_ms));
    const fs::path tmp = dir / "app_update.exe.tmp";
    // trunc empties the file on every attempt, so a retried attempt starts again from byte 0 with
    // a fresh digest and count.
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    if (!file) return file_error("cannot create", tmp);
    Sha256 digest;
    uint64_t done = 0;
    int last_percent = 0;
    Sink sink{file, digest, done, size, last_percent, progress};
    auto cancelled = [&]() -> net::Error {
        file.close();
        std::error_code ec;
        fs::remove(tmp, ec);
        return net::Error::other("Pobieranie anulowane");
    };

    bool streaming = false;
    std::string range;
    while (!streaming && done < size) {
        if (cancel) return cancelled();
        const uint64_t start = done;
        // Example: range_size 1048576 and size 2621440. The ranges end at 1048575, 2097151 and
        // finally 2621439, where size caps the last one.
        const uint64_t end = std::min(done + config.range_size, size) - 1;
        net::Result<RangeOutcome> got = net::Error::other("no try");
        // Only the current range is retried. Ranges already written stay in the file.
        for (int attempt = 1;; ++attempt) {
            if (cancel) return net::Error::other("Pobieranie anulowane");
            got = fetch_range(client, app.download_url, start, end, size, config.range_timeout_ms, range);
            if (got || !try_again(attempt, got.error())) break;
            std::this_thread::sleep_for(config.retry_pause);
        }
        if (!got) return got.error();
        // Plain comes only for start 0, so nothing has been written yet when streaming takes over.
        if (*got == RangeOutcome::Plain) {
            streaming = true;
            break;
        }
        if (auto e = sink.put(range, tmp)) return *e;
    }
    if (streaming) {
        auto on_head = [&](const net::HttpHead& h) -> std::optional<net::Error> {
            if (h.status >= 400 && h.status <= 599)
                return net::Error{net::status_error_text(h.status, app.download_url), net::ErrorKind::Status, h.status};
            return std::nullopt;
        };
        auto on_data = [&](std::string_view piece) -> std::optional<net::Error> {
            if (cancel) return net::Error::other("Pobieranie anulowane");
            // Large pieces are fed in 8192-byte slices, so progress can move within one piece.
            for (size_t i = 0; i < piece.size(); i += 8192)
                if (auto e = sink.put(piece.substr(i, 8192), tmp)) return e;
            return std::nullopt;
        };
        auto r = client.stream(net::get_request(app.download_url), on_head, on_data);
        if (!r) {
            // The text check tells this function's own cancel error apart from other failures,
            // which are returned as they are.
            if (cancel && r.error().text == "Pobieranie anulowane") return cancelled();
            return r.error();
        }
    }

    const std::string computed = digest.hex();
    log->info("DIAG: download_with_progress koniec downloaded={} bytes, computed_checksum={}", done, computed);
    // On a digest mismatch the temporary file is deleted. A failed deletion is reported in place
    // of the mismatch.
    if (!checksum_matches(computed, app.checksum_sha256)) {
        log->warn("DIAG: checksum mismatch — expected={} computed={} downloaded_bytes={} expected_size={}",
                  app.checksum_sha256, computed, done, size);
        file.close();
        std::error_code ec;
        fs::remove(tmp, ec);
        if (ec) return net::Error{ec.message(), net::ErrorKind::File, 0};
        return net::Error::other("Weryfikacja sumy kontrolnej nie powiodla sie");
    }
    // The flush is checked before closing, so a failed write is caught before the rename.
    file.flush();
    if (!file) return file_error("cannot write", tmp);
    file.close();
    const fs::path final_path = dir / "app_update.exe";
    std::error_code ec;
    // The rename puts the verified file under the fixed name in the work folder.
    fs::rename(tmp, final_path, ec);
    if (ec) return net::Error{ec.message(), net::ErrorKind::File, 0};
    return final_path;
}

}  // namespace

net::Result<fs::path> confined_rel_path(const std::string& rel_path) {
    auto bad = [&](const char* why) { return net::Error::other("Nieprawidlowa sciezka pliku " + rel_path + ": " + why); };
    if (rel_path.empty()) return bad("pusta");
    // Only a leading separator is checked here. A drive such as "C:" fails later at the ':' check.
    if (rel_path.front() == '/' || rel_path.front() == '\\') return bad("sciezka bezwzgledna");
    fs::path out;
    std::string part;
    auto flush = [&]() -> bool {
        // An empty part, from "a//b" or a trailing "/", is refused along with "." and "..".
        // Example: "lang/pl.json" passes, while "a/../b" is refused.
        if (part.empty() || part == "." || part == "..") return false;
        out /= part;
        part.clear();
        return true;
    };
    for (char c : rel_path) {
        if (c == '/' || c == '\\') {
            if (!flush()) return bad("niedozwolony element");
            continue;
        }
        if (forbidden_char(static_cast<unsigned char>(c))) return bad("niedozwolony znak");
        part.push_back(c);
    }
    // The text after the last separator is checked the same way, so "lang/" is refused.
    if (!flush()) return bad("niedozwolony element");
    return out;
}

// Names come from the file's position in the list and not its path, so two entries never share a
// staging name.
std::string staged_name(size_t index) { return "app_update_aux_" + std::to_string(index); }

net::Result<std::vector<StagedFile>> download_aux_files(const UpdateConfig& config,
                                                        const std::vector<AuxFileInfo>& files) {
    auto log = log::get("update");
    auto fail = [&](const std::string& rel, const std::string& msg) {
        std::string text = "Pobieranie pliku " + rel + " nie powiodlo sie: " + msg;
        log->error("{}", text);
        return net::Error::other(text);
    };
    // The release is refused whole before anything is fetched.
    for (const auto& f : files) {
        // One bad entry refuses the whole list before any download starts.
        if (auto p = confined_rel_path(f.rel_path); !p) return fail(f.rel_path, p.error().text);
        if (auto fault = aux_size_fault(f)) return fail(f.rel_path, *fault);
    }
    auto dir = config.work_dir();
    if (!dir) return dir.error();

    std::vector<StagedFile> staged;
    for (size_t i = 0; i < files.size(); ++i) {
        const AuxFileInfo& f = files[i];
        const fs::path target = *dir / staged_name(i);
        net::Result<net::Unit> got = net::Error::other("no try");
        // Each try builds a new partial file through fetch_aux. The retry rule decides from the
        // attempt number and the error whether to pause and try again.
        for (int attempt = 1;; ++attempt) {
            got = fetch_aux(config, f, target);
            if (got || !try_again(attempt, got.error())) break;
            std::this_thread::sleep_for(config.retry_pause);
        }
        if (!got) return fail(f.rel_path, got.error().text);
        // The manifest checksum is kept with the staged path for the check at installation.
        staged.push_back({f.rel_path, target, f.checksum_sha256});
    }
    return staged;
}

net::Result<fs::path> download_with_progress(const UpdateConfig& config, const AppUpdateInfo& app,
                                             const std::atomic<bool>& cancel,
                                             const std::function<void(int)>& progress) {
    auto dir = config.work_dir();
    if (!dir) return dir.error();
    // A whole attempt is retried, and since each attempt empties the temporary file, a retry
    // downloads every byte again.
    for (int attempt = 1;; ++attempt) {
        auto r = download_attempt(config, *dir, app, cancel, progress);
        if (r || !try_again(attempt, r.error())) return r;
        std::this_thread::sleep_for(config.retry_pause);
    }
}

}  // namespace vurnal::update
