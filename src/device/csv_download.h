#pragma once
// Copy of the CSV file on a recorder's memory card into a chosen file.
#include "device/transport.h"

#include <filesystem>

namespace vurnal::device {

// Written to "<target stem>.csv.part" first and renamed to the target once the
// recorder confirmed the end of the transfer. Returns the file size.
Result<uint32_t> download_csv_from_sd(SerialPort& port, const std::filesystem::path& target);
std::filesystem::path csv_part_path(const std::filesystem::path& target);

}  // namespace vurnal::device
