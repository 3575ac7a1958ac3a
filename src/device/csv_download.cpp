/*
 * Downloads a recorder's CSV file from its SD card over the serial link into a sibling ".csv.part"
 * file, then renames that file to the target. The recorder is asked to open the file, which
 * returns a size and a handle. The file is then read in chunks of at most 62 bytes by offset, and
 * the handle is closed whatever happened during the reads. On any failure the part file is
 * removed, so the target appears only after a complete and flushed download.
 */
#include "device/csv_download.h"

#include "device/exchange.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

namespace vurnal::device {

namespace {

// The value is stored little-endian: 0x01020304 is written as bytes 04 03 02 01 starting at `at`.
void put_u32(Frame& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get_u32(const Frame& f, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(f[at + i]) << (8 * i);
    return v;
}

}  // namespace

std::filesystem::path csv_part_path(const std::filesystem::path& target) {
    std::filesystem::path p = target;
    // For example, "log.csv" becomes "log.csv.part".
    p.replace_extension("csv.part");
    return p;
}

Result<uint32_t> download_csv_from_sd(SerialPort& port, const std::filesystem::path& target) {
    std::error_code ec;
    // An existing target or a symlink at the target path is never overwritten.
    if (std::filesystem::exists(target, ec) || std::filesystem::is_symlink(target, ec)) return err("Plik docelowy już istnieje");
    const std::filesystem::path part = csv_part_path(target);
    // A leftover from an interrupted download is ours; it must not block later ones.
    std::filesystem::remove(part, ec);
    // The "x" flag makes opening fail if the part file reappeared after the removal above.
    std::FILE* file = std::fopen(part.c_str(), "wbx");
    if (!file) return Error{"Nie można utworzyć pliku CSV", std::strerror(errno)};
    std::setvbuf(file, nullptr, _IOFBF, 8192);
    // Every failure after the part file exists goes through here, so the file is closed and
    // removed before the error is returned.
    auto discard = [&](std::string e) -> Result<uint32_t> {
        std::fclose(file);
        std::filesystem::remove(part, ec);
        return err(std::move(e));
    };

    Frame open{};
    open[0] = kCmdCsvOpen;
    auto opened = cdc_request(port, open);
    if (!opened.ok()) return discard(opened.error());
    if ((*opened)[0] != kStatusOk) return discard("Rejestrator nie udostępnił pliku CSV");
    const uint32_t size = get_u32(*opened, 1);
    const uint32_t handle = get_u32(*opened, 5);
    // The open answer holds the status in byte 0, the size in bytes 1..4 and the handle in bytes
    // 5..8. A handle of 0 is refused.
    if (handle == 0) return discard("Nieprawidłowy opis pliku CSV");

    std::optional<std::string> failure;
    if (size >= 0x80000000u) failure = "Nieprawidłowy opis pliku CSV";
    uint32_t offset = 0;
    while (!failure && offset < size) {
        // For example, a size of 130 is read as 62, 62 and 6 bytes. Each answer must echo the
        // count in byte 1, with the data starting at byte 2.
        const uint32_t count = std::min<uint32_t>(size - offset, 62);
        Frame rf{};
        rf[0] = kCmdCsvRead;
        put_u32(rf, 1, handle);
        put_u32(rf, 5, offset);
        rf[9] = static_cast<uint8_t>(count);
        auto a = cdc_request(port, rf);
        if (!a.ok()) {
            failure = a.error();
            break;
        }
        if ((*a)[0] != kStatusOk || (*a)[1] != count) {
            failure = "Błąd lub niepełny odczyt CSV przy bajcie " + std::to_string(offset);
            break;
        }
        if (std::fwrite(a->data() + 2, 1, count, file) != count) {
            failure = std::string("Błąd zapisu CSV: ") + std::strerror(errno);
            break;
        }
        offset += count;
    }
    // The data is flushed and synced to disk before the rename, so a renamed target holds the
    // whole file.
    if (!failure && (std::fflush(file) != 0 || ::fsync(fileno(file)) != 0))
        failure = std::string("Błąd zapisu CSV: ") + std::strerror(errno);

    // Close is sent even after a read failure so that the recorder's handle is released. A read
    // failure is reported in preference to a close error.
    Frame close{};
    close[0] = kCmdCsvClose;
    put_u32(close, 1, handle);
    auto closed = cdc_request(port, close);
    std::optional<std::string> close_error;
    if (!closed.ok()) close_error = closed.error();
    else if ((*closed)[0] != kStatusOk) close_error = "Rejestrator nie zamknął odczytu CSV";

    if (failure) return discard(*failure);
    if (close_error) return discard(*close_error);
    std::fclose(file);
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::string text = ec.message();
        std::filesystem::remove(part, ec);
        return err(std::move(text));
    }
    // Returns the byte count that the recorder announced, which equals the number of bytes
    // written.
    return size;
}

}  // namespace vurnal::device
