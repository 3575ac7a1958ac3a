/*
 * Checks the debug text of a Worker: fields in declaration order with texts quoted, and escaping
 * of quotes, backslashes, control characters and C1 controls while other non-ASCII text passes
 * through unchanged.
 */
#include <gtest/gtest.h>

#include "db/worker_debug.h"

using namespace vurnal::db;

TEST(WorkerDebugText, FieldsInOrder) {
    Worker w{-42, "Jan", "Kowalski", "Magazynier", "Logistyka", {"04A1B2C3", "FF00"}};
    EXPECT_EQ(worker_debug_text(w),
              "Worker { id: -42, firstName: \"Jan\", lastName: \"Kowalski\", position: \"Magazynier\", "
              "department: \"Logistyka\", temp_tags: [\"04A1B2C3\", \"FF00\"] }");

    // An id beyond 32 bits and all-empty texts and tags must still print in full.
    Worker empty{9000000000, "Ł", "", "", "", {}};
    EXPECT_EQ(worker_debug_text(empty),
              "Worker { id: 9000000000, firstName: \"Ł\", lastName: \"\", position: \"\", department: \"\", temp_tags: [] }");
}

TEST(WorkerDebugText, TextsAreEscaped) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"O\"Brien", "\"O\\\"Brien\""},
        {"a\\b", "\"a\\\\b\""},
        {"x\ny\rz\t", "\"x\\ny\\rz\\t\""},
        {std::string("a\0b", 3), "\"a\\0b\""},
        {"\x1b[31m\x7f", "\"\\u{1b}[31m\\u{7f}\""},
        {"\xc2\x85|\xc2\xa0|Żółć'", "\"\\u{85}|\xc2\xa0|Żółć'\""},  // C1 escaped, NBSP and Polish kept
    };
    for (const Case& c : cases) EXPECT_EQ(quoted_debug_text(c.in), c.out) << c.in;

    Worker w{1, "a", "b", "c", "d", {"x\"y\n"}};
    // Tags go through the same escaping as the name fields.
    EXPECT_NE(worker_debug_text(w).find("temp_tags: [\"x\\\"y\\n\"] }"), std::string::npos);
}
