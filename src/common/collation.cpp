/*
 * Turns texts into integer ranks in the interface language's order. The language is kept behind a
 * mutex, and each ranking builds a fresh QCollator for it. ranks_of removes duplicate texts, keys
 * and sorts the distinct ones once, then maps every input back to its text's rank.
 */
#include "collation.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <unordered_map>

namespace vurnal {
namespace {

std::mutex& language_mutex() {
    static std::mutex m;
    return m;
}

std::string& language() {
    // Polish until set_collation_language is called.
    static std::string code = "pl";
    return code;
}

QCollator make_collator() {
    // The language is read on each call, so a change applies to the next ranking.
    QCollator c{QLocale(QString::fromStdString(collation_language()))};
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
}

struct TextHash {
    size_t operator()(const QString& s) const { return qHash(s); }
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Ranks of the distinct texts, sorted once by their collation keys.
template <class Text>
std::vector<uint32_t> ranks_of(const std::vector<Text>& texts, QString (*to_qstring)(const Text&)) {
    std::vector<uint32_t> distinct_of(texts.size());
    // Keys are the callers' texts; for string_view they point into the caller's strings, which
    // live through this call.
    std::unordered_map<Text, uint32_t, TextHash> index;
    std::vector<QString> distinct;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Identical texts share one distinct index, so {"b","a","b"} yields distinct {"b","a"} and
        // indices [0,1,0].
        auto [it, fresh] = index.try_emplace(texts[i], static_cast<uint32_t>(distinct.size()));
        if (fresh) distinct.push_back(to_qstring(texts[i]));
        distinct_of[i] = it->second;
    }
    const QCollator collator = make_collator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const auto& t : distinct) keys.push_back(collator.sortKey(t));
    std::vector<uint32_t> order(distinct.size());
    std::iota(order.begin(), order.end(), uint32_t{0});
    // The tie-break gives texts the collator calls equal distinct, fixed ranks, so only identical
    // texts share a rank.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        // Texts the language counts as equal keep a fixed order.
        return c != 0 ? c < 0 : distinct[a] < distinct[b];
    });
    std::vector<uint32_t> rank(distinct.size());
    // order lists distinct indices by rank; inverting it for the example, order [1,0] gives rank
    // [1,0], so the result is [1,0,1].
    for (uint32_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
    for (auto& d : distinct_of) d = rank[d];
    return distinct_of;
}

QString from_qstring(const QString& s) { return s; }
QString from_utf8(const std::string_view& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void set_collation_language(const std::string& code) {
    std::lock_guard lock(language_mutex());
    // An empty code falls back to Polish.
    language() = code.empty() ? std::string("pl") : code;
}

std::string collation_language() {
    std::lock_guard lock(language_mutex());
    return language();
}

std::vector<uint32_t> collation_ranks(const std::vector<QString>& texts) { return ranks_of(texts, &from_qstring); }

std::vector<uint32_t> collation_ranks(const std::vector<std::string_view>& utf8_texts) {
    return ranks_of(utf8_texts, &from_utf8);
}

}  // namespace vurnal
