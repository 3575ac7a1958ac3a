#pragma once
// Text helpers the window's QML needs and QML lacks.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vurnal::window {

// User-perceived characters (grapheme clusters) of a text.
int grapheme_count(const QString& text);

// The text as a list line shows it: up to 28 characters (Unicode scalar
// values) unchanged, longer ones cut to 27 characters and "…".
QString text_ellipsis_28(const QString& text);

// A name as typed into a name field: letters and digits of any script, the
// space, "-" and "." are kept, in order; everything else is dropped.
QString name_char_filter(const QString& text);

// Bytes of the text's UTF-8 form.
int utf8_size(const QString& text);
// The longest beginning of the text, in whole characters (grapheme
// clusters), whose UTF-8 form takes at most `max_bytes` bytes.
QString cut_to_utf8_size(const QString& text, int max_bytes);

// True for an absolute http or https address with a host; anything else
// (file:, javascript:, relative paths, empty) is not opened.
bool is_web_address(const QString& text);

class TextTools : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE int grapheme_count(const QString& text) const { return window::grapheme_count(text); }
    Q_INVOKABLE int utf8_size(const QString& text) const { return window::utf8_size(text); }
    Q_INVOKABLE QString cut_to_utf8_size(const QString& text, int max_bytes) const {
        return window::cut_to_utf8_size(text, max_bytes);
    }
    Q_INVOKABLE bool is_web_address(const QString& text) const { return window::is_web_address(text); }
    // The events and reports pages' shortened texts, the worker dialogs' name filter.
    Q_INVOKABLE QString shorten_text(const QString& text) const { return window::text_ellipsis_28(text); }
    Q_INVOKABLE QString filter_name_text(const QString& text) const { return window::name_char_filter(text); }
};

}  // namespace vurnal::window
