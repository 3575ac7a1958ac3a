/*
 * Filters for the company texts. They keep only characters from an allowed set, keep ASCII digits,
 * or cut a text to a count of code points, each up to a limit.
 */
#include "settings_text_filters.h"

#include <QRegularExpression>

namespace vurnal::handlers {
namespace {

// Alphanumeric: the Alphabetic property or a number category (Nd, Nl, No).
#define VURNAL_ALNUM "\\p{Alphabetic}\\p{Nd}\\p{Nl}\\p{No}"

const QRegularExpression& name_set() {
    static const QRegularExpression re(QStringLiteral("[" VURNAL_ALNUM "\\-/&_+\"'@() .?#%!]"));
    return re;
}

const QRegularExpression& address_set() {
    static const QRegularExpression re(QStringLiteral("[" VURNAL_ALNUM "./,\"'&()\\- ]"));
    return re;
}

#undef VURNAL_ALNUM

// Each match of the one-character class is one code point, so kept counts characters. For example,
// "A;B" with limit 48 gives "AB", and a limit of 0 or below gives an empty text.
QString keep_matching(const QRegularExpression& re, const QString& text, int limit) {
    QString out;
    int kept = 0;
    auto it = re.globalMatch(text);
    while (kept < limit && it.hasNext()) {
        out += it.next().captured(0);
        ++kept;
    }
    return out;
}

}  // namespace

QString keep_name_chars(const QString& text, int limit) { return keep_matching(name_set(), text, limit); }

QString keep_address_chars(const QString& text, int limit) { return keep_matching(address_set(), text, limit); }

QString keep_digits(const QString& text, int limit) {
    QString out;
    for (QChar c : text) {
        if (out.size() >= limit) break;
        // Only ASCII 0–9 are kept; other digit characters are dropped.
        if (c >= u'0' && c <= u'9') out += c;
    }
    return out;
}

QString take_chars(const QString& text, int limit) {
    const QList<uint> chars = text.toUcs4();
    // Length is counted in code points, not UTF-16 units, so a surrogate pair counts once. A
    // negative limit gives an empty text.
    if (chars.size() <= limit) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), limit < 0 ? 0 : limit);
}

}  // namespace vurnal::handlers
