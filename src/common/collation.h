#pragma once
// Text order as readers of the interface language expect it (Polish: "Ł"
// after "L", accents and case by the language's rules), for every list that
// sorts names, cards or aliases. The UI thread sets the language; any thread
// sorts.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vurnal {

// The interface language ("pl", "en", ...); Polish until set.
void set_collation_language(const std::string& code);
std::string collation_language();

// Ranks of the texts in the language's order: equal texts get equal ranks,
// and comparing two ranks compares their texts. Each text is keyed once, so a
// sort of many rows compares integers.
std::vector<uint32_t> collation_ranks(const std::vector<QString>& texts);
std::vector<uint32_t> collation_ranks(const std::vector<std::string_view>& utf8_texts);

}  // namespace vurnal
