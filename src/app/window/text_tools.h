#pragma once
// Text helpers the window's QML needs and QML lacks.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vurnal::window {

// User-perceived characters (grapheme clusters) of a text.
int grapheme_count(const QString& text);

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
    Q_INVOKABLE bool is_web_address(const QString& text) const { return window::is_web_address(text); }
};

}  // namespace vurnal::window
