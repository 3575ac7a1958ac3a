// The event list's compact texts: a copy, a move or an assignment keeps the
// characters whether a text sits in place or is shared, and a shared text
// outlives the pool and the list it came from.
#include "db/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vurnal::db {
namespace {

TEST(TimeTextTest, CopiesMovesAndAssignmentsKeepTheText) {
    const std::vector<std::string> cases = {"", "2024-10-27T02:30:00Z", std::string(23, 'x'), std::string(24, 'y'),
                                            "not a time but a rather long text from an old file"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        TimeText a(text);
        EXPECT_EQ(a.view(), text);
        EXPECT_EQ(a.empty(), text.empty());
        TimeText b = a;
        TimeText c = std::move(b);
        EXPECT_EQ(c, text);
        for (const auto& other : cases) {  // each form over each other form
            TimeText d(other);
            d = c;
            EXPECT_EQ(d.view(), text);
            d = other;
            EXPECT_EQ(d.view(), other);
            d = std::move(c);
            EXPECT_EQ(d.view(), text);
            c = d;
        }
        EXPECT_EQ(a.substr(0, 4), text.substr(0, 4));
    }
    EXPECT_LT(TimeText("2024-01-01T00:00:00Z"), TimeText("2024-01-01T00:00:01Z"));
}

TEST(SharedTextTest, PoolGivesOneCopyPerTextThatOutlivesThePool) {
    SharedText kept;
    {
        TextPool pool;
        const SharedText a = pool.intern("Anna Nowak");
        const SharedText b = pool.intern(std::string("Anna ") + "Nowak");
        EXPECT_EQ(a.view().data(), b.view().data());
        EXPECT_TRUE(pool.intern("").empty());
        EXPECT_EQ(pool.size(), 1u);
        kept = b;
    }
    EXPECT_EQ(kept, "Anna Nowak");
    SharedText other("Anna Nowak");
    EXPECT_EQ(other, kept);
    EXPECT_NE(other.view().data(), kept.view().data());
    other = "";
    EXPECT_TRUE(other.empty());
}

}  // namespace
}  // namespace vurnal::db
