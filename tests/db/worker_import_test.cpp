/*
 * Drives worker CSV export and import through the test Harness, which runs commands on a temporary
 * database and records what its sink receives. It covers an export/import round trip, files with a
 * byte-order mark, bad headers, short rows and unknown columns, and a legacy three-column text in
 * a Windows single-byte encoding with a warning for skipped lines.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;
namespace fs = std::filesystem;

namespace {
// Writes the bytes and returns the path, so a file can be created inline as a command argument.
fs::path write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

TEST(DbWorkerCsv, ExportThenImportRoundTrip) {
    Harness h;
    h.start();
    auto empty = h.dir.path / "empty.csv";
    h.run(ExportWorkers{empty.string()});
    // With no workers, the export file is empty, without even a header line.
    EXPECT_EQ(slurp(empty), "");

    h.run(AddWorker{"Jan", "Kowalski", "Mag, 1", "D"});
    h.run(AddTag{"Jan Kowalski", "A-1"});
    h.run(AddTag{"Jan Kowalski", "B2"});
    auto out = h.dir.path / "employees.csv";
    h.run(ExportWorkers{out.string()});
    auto id = scalar(h.db(), "SELECT id FROM workers");
    // The position containing a comma is quoted, and the two tags are joined with "-" into one
    // field.
    EXPECT_EQ(slurp(out), "id,firstName,lastName,position,department,rfidTags\n" + id + ",Jan,Kowalski,\"Mag, 1\",D,A-1-B2\n");

    h.run(ImportWorkers{out.string()});
    EXPECT_TRUE(h.sink->has("import_result"));
    auto n = h.sink->import_counts;
    // On import the joined field splits at every hyphen into A, 1 and B2, so three cards are
    // processed: two new and one updated. The one worker is found existing.
    EXPECT_EQ(std::vector<int32_t>({n.added_workers, n.added_cards, n.processed_workers, n.existing_workers, n.processed_cards, n.updated_cards}),
              std::vector<int32_t>({0, 2, 1, 1, 3, 1}));  // "A-1" comes back as A and 1
    EXPECT_EQ(h.sink->import_warning, "");
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM workers"), "1");
}

TEST(DbWorkerCsv, BadFilesAndRows) {
    Harness h;
    h.start();
    h.run(AddWorker{"Old", "Owner", "", ""});
    h.run(AddTag{"Old Owner", "T1"});
    struct Case { const char* name; std::string bytes; const char* expect; };
    const Case cases[] = {
        {"bom.csv", "\xEF\xBB\xBFid,firstName,lastName,position,department,rfidTags\r\n1,Ala,Kot,,,T1\r\n2,Ola,\"Ma\"\"j\",,\r\n", "import_result"},
        {"allbad.csv", "id,firstName,lastName,position,department\nx,Ala,Kot,,\n", "import_format_error"},
        {"unknown.csv", "id,firstName,lastName,position,department,email\n1,A,B,,,e\n", "import_format_error"},
        {"empty.csv", "", nullptr},
        {"upper.CSV", "id,firstName,lastName,position,department\n1,A,B,,\n", nullptr},
    };
    for (const auto& c : cases) {
        // Clearing the recorded calls keeps each case's check to its own import.
        h.sink->calls.clear();
        h.run(ImportWorkers{write(h.dir.path / c.name, c.bytes).string()});
        if (c.expect) EXPECT_TRUE(h.sink->has(c.expect)) << c.name;
        else EXPECT_TRUE(h.sink->calls.empty()) << c.name;
    }
    // the BOM file: one good row (the card moved without a question), one short row
    EXPECT_EQ(scalar(h.db(), "SELECT w.first_name FROM cards c JOIN workers w ON c.worker_id = w.id WHERE token = 'T1'"), "Ala");
    // No "A" worker exists, so the file with the unknown column imported nothing.
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM workers WHERE first_name IN ('Ola', 'A')"), "0");
}

TEST(DbWorkerCsv, LegacyWindows1250Text) {
    Harness h;
    h.start();
    // header line, Polish letters, a line with an empty last name, a short line
    std::string text = "Imie,Nazwisko,Karta\r\n\xA3ukasz!,\xAF\xF3\xB3\xE6.,0A1B\r\nBez,,0A1C\r\nZa,Krotka\r\n";
    h.run(ImportWorkers{write(h.dir.path / "old.txt", text).string()});
    EXPECT_TRUE(h.sink->has("import_result"));
    // The skipped short line raises the warning text, though the import still reports its result.
    EXPECT_EQ(h.sink->import_warning, "Ostrzeżenie: część rekordów miała nieprawidłowy format i została pominięta.");
    EXPECT_EQ(scalar(h.db(), "SELECT w.first_name || '|' || w.last_name FROM cards c JOIN workers w ON c.worker_id = w.id WHERE token = '0A1B'"),
              "Łukasz|Żółć.");
    // The card on the line with an empty last name is stored but left unassigned.
    EXPECT_EQ(scalar(h.db(), "SELECT IFNULL(worker_id, 'none') FROM cards WHERE token = '0A1C'"), "none");
    auto n = h.sink->import_counts;
    EXPECT_EQ(std::vector<int32_t>({n.added_workers, n.added_cards, n.processed_workers}), std::vector<int32_t>({2, 2, 2}));
    EXPECT_EQ(h.lists().workers.size(), 2u);
}
