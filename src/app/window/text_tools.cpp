/*
 * Plain functions that count, cut, shorten, filter and check text by Unicode rules that Qt
 * provides; the TextTools singleton in the header forwards each of them to QML.
 */
#include "text_tools.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace vurnal::window {

int grapheme_count(const QString& text) {
    if (text.isEmpty()) return 0;
    // Boundaries after the start are counted, so each grapheme cluster counts once: "e" plus a
    // combining accent gives 1, though its UTF-8 form takes 3 bytes.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

int utf8_size(const QString& text) { return static_cast<int>(text.toUtf8().size()); }

QString cut_to_utf8_size(const QString& text, int max_bytes) {
    if (utf8_size(text) <= max_bytes) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    int size = 0;
    // end moves only after a cluster fits: "ab€" with max_bytes 4 sums 1, 2, then 5 for the 3-byte
    // "€", breaks, and end stays 2, giving "ab".
    for (qsizetype next; (next = finder.toNextBoundary()) != -1; end = next) {
        size += utf8_size(text.mid(end, next - end));
        if (size > max_bytes) break;
    }
    return text.left(end);
}

QString text_ellipsis_28(const QString& text) {
    constexpr int kLimit = 28;
    const QList<uint> chars = text.toUcs4();
    // Counting scalar values, not UTF-16 units, makes a surrogate pair one character.
    if (chars.size() <= kLimit) return text;
    QString out;
    // 27 values plus the ellipsis keep the result at 28 characters.
    for (int i = 0; i < kLimit - 1; ++i) out.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[i]), 1));
    out.append(QChar(0x2026));
    return out;
}

QString name_char_filter(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const uint c : text.toUcs4()) {
        // Testing each scalar value keeps letters outside the Basic Multilingual Plane as well.
        const bool keep = c == ' ' || c == '-' || c == '.' || QChar::isLetterOrNumber(static_cast<char32_t>(c));
        if (keep) out.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
    }
    return out;
}

bool is_web_address(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A text with no scheme parses as relative and is refused here.
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace vurnal::window
