#pragma once
// File helpers of the copies: whole-file writes and time stamps.
#include <ctime>
#include <filesystem>
#include <string>

#include "common/clock.h"
#include "db/sqlite.h"

namespace vurnal::db {

// Local time of the clock (UTC when the offset is unknown).
std::tm local_tm(const Clock& clock);
// Flushes a written file to disk.
Status fsync_path(const std::filesystem::path& p);
// Whether two paths name the same existing file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);
// VACUUM INTO a temporary name next to `target`, flushed; the temporary path.
Result<std::filesystem::path> vacuum_to_temp(Db& db, const std::filesystem::path& target);
// Renames the temporary file over the target and flushes the folder.
Status commit_temp(const std::filesystem::path& temp, const std::filesystem::path& target);

}  // namespace vurnal::db
