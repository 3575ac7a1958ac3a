/*
 * Tests the worker CSV format. Rows written by worker_csv_row are read back through parse_csv and
 * read_worker_record. Columns are matched by header name, and bad rows produce error messages.
 * Non-UTF-8 legacy text is decoded and names are filtered.
 */
#include <gtest/gtest.h>

#include "db/worker_csv.h"

using namespace vurnal::db;

TEST(DbCsv, WorkerRecordRoundTrip) {
    Worker w{7, "Jan, Maria", "Ko\"wal", "", "IT", {"04A1B2", "0099FF"}};
    std::string text = std::string(kWorkerCsvHeader) + worker_csv_row(w);
    // Fields holding a comma or a quote are quoted with the quote doubled, the empty text field
    // stays empty, and the tags are joined by hyphens.
    EXPECT_EQ(worker_csv_row(w), "7,\"Jan, Maria\",\"Ko\"\"wal\",,IT,04A1B2-0099FF\n");
    auto rows = parse_csv(text);
    ASSERT_EQ(rows.size(), 2u);
    auto back = read_worker_record(rows[0].fields, rows[1].fields);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->firstName, "Jan, Maria");
    EXPECT_EQ(back->lastName, "Ko\"wal");
    EXPECT_EQ(back->temp_tags, (std::vector<std::string>{"04A1B2", "0099FF"}));
}

TEST(DbCsv, RecordErrorsAndColumnOrder) {
    struct Case { const char* header; const char* row; const char* error_part; };
    // The first case puts the columns out of order and gives the id as 0x1F, which must read as
    // 31, so columns are matched by header name and the id accepts hex; a null error_part marks a
    // case that must succeed, and the last case gives four fields under a five-name header.
    for (auto c : {Case{"firstName,lastName,id,position,department", "A,B,0x1F,P,D", nullptr},
                   Case{"id,firstName,lastName,department", "1,A,B,D", "missing field `position`"},
                   Case{"id,firstName,lastName,position,department,email", "1,A,B,P,D,x", "unknown field `email`"},
                   Case{"id,firstName,lastName,position,department", "1x,A,B,P,D", "id"},
                   Case{"id,firstName,lastName,position,department", "1,A,B,P", "liczba pól"}}) {
        auto h = parse_csv(c.header)[0].fields;
        auto r = parse_csv(c.row)[0].fields;
        auto w = read_worker_record(h, r);
        if (!c.error_part) {
            ASSERT_TRUE(w) << w.error();
            EXPECT_EQ(w->id, 31);
            EXPECT_TRUE(w->temp_tags.empty());
        } else {
            ASSERT_FALSE(w);
            EXPECT_NE(w.error().find(c.error_part), std::string::npos) << w.error();
        }
    }
    // Leading, trailing and doubled hyphens in the tag column produce no empty tags.
    auto tags = read_worker_record(parse_csv("id,firstName,lastName,position,department,rfidTags")[0].fields,
                                   parse_csv("1,A,B,P,D,-04A1B2--0099FF-")[0].fields);
    EXPECT_EQ(tags->temp_tags, (std::vector<std::string>{"04A1B2", "0099FF"}));
    // An unclosed quoted field sets the row's error text.
    EXPECT_FALSE(parse_csv("\"open,1\n")[0].error.empty());
}

TEST(DbCsv, LegacyTextDecoding) {
    bool bad = false;
    // "Łukasz Żółć" in Windows-1250
    EXPECT_EQ(decode_legacy_text("\xA3ukasz \xAF\xF3\xB3\xE6", bad), "Łukasz Żółć");
    EXPECT_FALSE(bad);
    // A byte with no mapping sets bad and is replaced in the output rather than dropped.
    EXPECT_EQ(decode_legacy_text("a\x81", bad), "a\xEF\xBF\xBD");
    EXPECT_TRUE(bad);
    // Both prefixed inputs must decode to the same single letter as the plain text does.
    EXPECT_EQ(decode_legacy_text("\xEF\xBB\xBFŁ", bad), "Ł");
    EXPECT_EQ(decode_legacy_text(std::string("\xFF\xFE\x41\x01", 4), bad), "Ł");
    // filter_name removes characters not allowed in a name; with true the period in "St." is kept
    // while "?" is still removed.
    EXPECT_EQ(filter_name("Jan-Paweł 2!", false), "Jan-Paweł 2");
    EXPECT_EQ(filter_name("St. Kowalski?", true), "St. Kowalski");
}
