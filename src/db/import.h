#pragma once
// Database import: validation of the file, archive of the live database,
// copy through the online backup interface and roll-back from the archive.
#include <filesystem>
#include <string>

#include "db/sqlite.h"

namespace vurnal::db {

// Open read-only and untrusted, inside a read transaction, validated.
Result<Db> open_import_db(const std::string& path);
Status validate_import_db(Db& db);
// Archive folder with vurnal.db and pracownicy.csv; the archived database's path.
Result<std::filesystem::path> prepare_db_import(Db& live, const std::filesystem::path& backups,
                                                const std::string& stamp);
// Copies the open import file to `scratch` and runs on the copy what a start
// runs (schema, migrations, repairs) and one full read of the lists (workers,
// cards, events, recorders); the first failure. The copy is removed.
Status check_as_start(Db& src, const std::filesystem::path& scratch);
Status restore_archive(const std::filesystem::path& archive, Db& live);

}  // namespace vurnal::db
