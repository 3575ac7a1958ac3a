#pragma once
// File helpers of the copies: whole-file writes and time stamps.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/file_sync.h"
#include "db/sqlite.h"

namespace vurnal::db {

// Local time of the clock (UTC when the offset is unknown).
std::tm local_tm(const Clock& clock);
// Flushes a written file to disk.
using vurnal::fsync_path;
// Whether two paths name the same existing file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);
// VACUUM INTO a temporary name next to `target`, flushed; the temporary path.
Result<std::filesystem::path> vacuum_to_temp(Db& db, const std::filesystem::path& target);
// Renames the temporary file over the target and flushes the folder.
Status commit_temp(const std::filesystem::path& temp, const std::filesystem::path& target);
// The partial name of a copy, and bytes written whole under it.
using vurnal::partial_path;
using vurnal::write_whole_file;
// Removes the partial files of interrupted copies ("*.part", "*.part-journal")
// directly in the folder; the number removed. With `exports_only` (a folder
// of the user's) only the partials of the program's exports go:
// "*.db.part", "*.db.part-journal" and "*.csv.part".
int remove_partials(const std::filesystem::path& folder, bool exports_only = false);
// The copy an import checks before it replaces the live database, next to it,
// and the names SQLite gives its journals.
std::filesystem::path import_check_path(const std::filesystem::path& live_db);
inline constexpr std::string_view kJournalSuffixes[] = {"-journal", "-wal", "-shm"};
// The partials a start finds: every one in the application folder, in
// Backups and in the archives before imports there; the export partials in
// the remembered export folders; the copy an import was checking, with its
// journals.
int remove_stale_partials(const std::filesystem::path& documents,
                          const std::vector<std::filesystem::path>& export_folders);

}  // namespace vurnal::db
