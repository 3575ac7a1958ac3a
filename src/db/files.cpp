/*
 * Writes database copies safely and clears leftover temporary files. vacuum_to_temp vacuums the
 * database into a temporary file beside the target and syncs it, and commit_temp then renames it
 * over the target and syncs the folder, so the target is never half-written. remove_partials
 * deletes unfinished temporary files by suffix, and remove_stale_partials runs it over the
 * database folder, the backups folder with its Import_ subfolders, and the export folders.
 */
#include "db/files.h"

#include <span>

#include "db/schema.h"

namespace vurnal::db {

std::tm local_tm(const Clock& clock) {
    std::time_t t = std::chrono::system_clock::to_time_t(clock.now());
    std::tm tm{};
    // If local time cannot be worked out, UTC is used instead.
    if (!localtime_r(&t, &tm)) gmtime_r(&t, &tm);
    return tm;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // Any error counts as "not the same file".
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

Result<std::filesystem::path> vacuum_to_temp(Db& db, const std::filesystem::path& target) {
    auto temp = partial_path(target);
    auto journal = temp;
    journal += "-journal";
    auto drop = [&] {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        std::filesystem::remove(journal, ec);
    };
    // A temporary file or journal left from an earlier run is removed first; both are removed
    // again on any failure.
    drop();
    if (auto e = vacuum_into(db, temp.string())) {
        drop();
        return Result<std::filesystem::path>::fail(*e);
    }
    if (auto e = fsync_path(temp)) {
        drop();
        return Result<std::filesystem::path>::fail(*e);
    }
    return temp;
}

Status commit_temp(const std::filesystem::path& temp, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        // The rename's message is copied before remove() reuses `ec`.
        const std::string reason = ec.message();
        std::filesystem::remove(temp, ec);
        return reason;
    }
    auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    // The folder sync's result is ignored, because the rename has already taken effect.
    fsync_path(dir);
    return std::nullopt;
}

int remove_partials(const std::filesystem::path& folder, bool exports_only) {
    namespace fs = std::filesystem;
    static const std::string_view kAny[] = {".part", ".part-journal"};
    static const std::string_view kExports[] = {".db.part", ".db.part-journal", ".csv.part"};
    std::error_code ec;
    int removed = 0;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        auto ends_with = [&](std::string_view tail) {
            // The name must be longer than the suffix, so a file named just ".part" is kept.
            return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        bool match = false;
        for (auto tail : exports_only ? std::span<const std::string_view>(kExports) : std::span<const std::string_view>(kAny))
            match = match || ends_with(tail);
        std::error_code st_ec;
        // Only regular files that are not links are removed. With `exports_only`, only database
        // and CSV leftovers match.
        if (!match || it->is_symlink(st_ec) || !it->is_regular_file(st_ec)) continue;
        std::error_code rm_ec;
        if (fs::remove(it->path(), rm_ec)) ++removed;
    }
    return removed;
}

std::filesystem::path import_check_path(const std::filesystem::path& live_db) {
    // For "journal.db" this gives "journal.db.import-check" in the same folder.
    return live_db.parent_path() / (live_db.filename().string() + ".import-check");
}

namespace {

// Removes a regular file (not what a link names); whether it was there.
bool remove_file(const std::filesystem::path& path) {
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(path, ec);
    return !ec && std::filesystem::is_regular_file(st) && std::filesystem::remove(path, ec);
}

}  // namespace

int remove_stale_partials(const std::filesystem::path& documents,
                          const std::vector<std::filesystem::path>& export_folders) {
    namespace fs = std::filesystem;
    int n = remove_partials(db_path(documents).parent_path());
    const fs::path check = import_check_path(db_path(documents));
    n += remove_file(check) ? 1 : 0;
    // The check file's journal companions are removed as well, one per suffix.
    for (const auto suffix : kJournalSuffixes) n += remove_file(check.string() + std::string(suffix)) ? 1 : 0;
    const auto backups = backups_dir(documents);
    n += remove_partials(backups);
    std::error_code ec;
    fs::directory_iterator it(backups, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code d_ec;
        // Only Import_ folders directly inside the backups folder are searched, and links to
        // folders are skipped.
        if (it->path().filename().string().rfind("Import_", 0) == 0 && !it->is_symlink(d_ec) && it->is_directory(d_ec))
            n += remove_partials(it->path());
    }
    // Export folders are cleared of database and CSV leftovers only, so other ".part" files there
    // are kept.
    for (const auto& f : export_folders) n += remove_partials(f, true);
    return n;
}

}  // namespace vurnal::db
