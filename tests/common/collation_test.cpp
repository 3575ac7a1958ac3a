/*
 * Checks collation_ranks, which gives each text a rank under the language chosen by
 * set_collation_language, for both QString and UTF-8 input. Equal texts share a rank and ranks run
 * densely from 0, as the 2, 0, 1, 0, 2 case shows. The helper turns ranks back into an order so
 * whole lists can be compared.
 */
#include "common/collation.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// The texts in the order their ranks give.
QStringList in_rank_order(const QStringList& texts) {
    const std::vector<QString> v(texts.begin(), texts.end());
    const std::vector<uint32_t> rank = vurnal::collation_ranks(v);
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The indices are sorted by rank, and the stable sort keeps texts of equal rank in their input
    // order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    QStringList out;
    for (size_t i : order) out << v[i];
    return out;
}

TEST(Collation, PolishReadersOrder) {
    vurnal::set_collation_language("pl");
    struct Case {
        const char* what;
        QStringList sorted;
    };
    const Case cases[] = {
        {"Ł after L, before M", {"Lis", "Lubicz", "Łącki", "Łukasz", "Mazur"}},
        {"Ś after S, before T", {"Sowa", "Szulc", "Śliwa", "Świątek", "Tomczak"}},
        {"Z, Ź, Ż", {"Zając", "Zieliński", "Źrebiec", "Żak", "Żurek"}},
        {"A, Ą, C, Ć, E, Ę, N, Ń, O, Ó", {"Ada", "Ąbek", "Cichy", "Ćwik", "Ewa", "Ęka", "Nowak", "Ńa", "Olek", "Ósma"}},
        {"case: a letter before its next, whatever the case", {"adam", "Adam", "ADAM", "Bartek", "bartek2"}},
        {"cards by digits, then letters", {"0001A2", "00A1B2", "0A1B2C", "ABCDEF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reversing and then rotating by one scrambles the list, e.g. a b c d e becomes e d c b a
        // and then d c b a e. The test therefore cannot pass by leaving the input untouched.
        QStringList shuffled = c.sorted;
        std::reverse(shuffled.begin(), shuffled.end());
        std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
        EXPECT_EQ(in_rank_order(shuffled), c.sorted);
    }
}

TEST(Collation, EqualTextsShareARankAndUtf8KeysRankAlike) {
    vurnal::set_collation_language("pl");
    const std::vector<std::string_view> utf8 = {"Żak", "Lis", "Łącki", "Lis", "Żak"};
    // Both copies of Lis get rank 0 and both copies of Żak get rank 2, rather than consecutive
    // ranks.
    EXPECT_EQ(vurnal::collation_ranks(utf8), (std::vector<uint32_t>{2, 0, 1, 0, 2}));
    const std::vector<QString> names = {QStringLiteral("Łącki"), QStringLiteral("Mazur"), QStringLiteral("Lubicz")};
    EXPECT_EQ(vurnal::collation_ranks(names), (std::vector<uint32_t>{1, 2, 0}));
}

}  // namespace
