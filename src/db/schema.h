#pragma once
// The database file, the connection, the canonical schema and the start-up
// repairs of databases written by earlier versions.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "db/sqlite.h"

namespace vurnal::db {

// Where the worker finds its files; the application passes the Documents folder.
struct DbConfig {
    std::optional<std::filesystem::path> documents_dir;
    std::shared_ptr<const Clock> clock;
    // Folders of the user's where exports were written before; the worker
    // removes the partial files of interrupted exports there at its start.
    std::vector<std::filesystem::path> export_folders{};
};

// workers, cards, events, devices
std::array<std::string, 4> schema_statements();
std::filesystem::path db_path(const std::filesystem::path& documents);
std::filesystem::path backups_dir(const std::filesystem::path& documents);

// Opens read-write (creating it) and switches foreign keys on.
Result<Db> open_db(const std::string& path);
// Opens vurnal.db and brings it up to date; errors: "Failed to get document
// directory", "Failed to open database: {}". A step that fails (a refused
// migration, a repair or an index that could not be made) is logged, added
// to `failures` when given, and the start goes on.
Result<Db> init_db_schema(const DbConfig& config, std::vector<std::string>* failures = nullptr);
// The same steps on an explicit path.
Result<Db> init_db_schema_at(const std::string& path, std::vector<std::string>* failures = nullptr);

std::string normalize_schema_sql(std::string_view sql);
// The migrations of the four tables; the text of each one refused.
std::vector<std::string> ensure_table_schema(Db& db);
Status rebuild_table_schema(Db& db, const std::string& table, const std::string& canonical,
                            const std::vector<std::string>& expected);
// True when references were repaired (the connection must be opened again);
// a failed repair is logged and, when `failure` is given, put there.
bool repair_cards_old_refs(Db& db, Status* failure = nullptr);
// Keeps the smallest id of each group of equal recorder events, moving
// corrections and deletions of the removed rows onto the kept one.
Status remove_duplicate_events(Db& db);

// Debug line of the import's copy: "Progress: {pagecount} {remaining} ".
void log_backup_progress(int32_t remaining, int32_t pagecount);
// Replaces the live database's content with the file's (online backup).
Status restore_db_from_file(const std::string& file_path, Db& db);

}  // namespace vurnal::db
