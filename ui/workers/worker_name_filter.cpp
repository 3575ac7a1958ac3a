/*
 * Filters a typed worker name down to the allowed characters, walking the text one code point at a
 * time.
 */
#include "worker_name_filter.h"

#include <QStringView>

namespace vurnal::workers {

QString sanitize_name(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    // Walk code points so letters outside the basic plane survive whole.
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size();) {
        char32_t cp = view[i].unicode();
        qsizetype len = 1;
        // A lone surrogate is checked on its own. It is neither letter nor number, so it is
        // dropped.
        if (QChar::isHighSurrogate(cp) && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(view[i], view[i + 1]);
            len = 2;
        }
        if (QChar::isLetterOrNumber(cp) || cp == U' ' || cp == U'-' || cp == U'.') kept.append(view.mid(i, len));
        i += len;
    }
    return kept;
}

}  // namespace vurnal::workers
