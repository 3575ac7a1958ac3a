#pragma once
// Number texts of the settings fields: what a typed text counts as, and the
// checks and conversions the work-time and PDF margin fields apply.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace vurnal::settings_page {

// The text read as a decimal number: optional sign, digits with an optional
// fraction, an optional exponent, or the words inf, infinity and nan in any
// letter case; no spaces. Nothing for any other text, the empty one included.
std::optional<double> read_number(const QString& text);

// A number field's integer setting: the number truncated toward zero and
// held to the 32-bit range; 0 for a text that is not a number and for nan.
int32_t integer_setting(const QString& text);

// The shortest decimal text that reads back as the number, without an
// exponent and without a fraction for whole numbers; numbers below 2^24 are
// written at single precision. "0" for a text that is not a number.
QString number_text(const QString& text);

// True for a number below `low` or above `high`; false for a text that is not
// a number.
bool number_out_of_range(const QString& text, double low, double high);

// A PDF margin: the whole millimetres of a text that reads as a number from 0
// to `limit`; nothing for an empty text, a text that is not a number (nan
// included) and a number outside the range.
std::optional<int32_t> margin_value(const QString& text, int32_t limit);

class SettingsInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE int integer_setting(const QString& text) const { return settings_page::integer_setting(text); }
    Q_INVOKABLE QString number_text(const QString& text) const { return settings_page::number_text(text); }
    Q_INVOKABLE bool out_of_range(const QString& text, double low, double high) const {
        return number_out_of_range(text, low, high);
    }
    // The margin in millimetres, or undefined when the text is not a valid margin.
    Q_INVOKABLE QVariant margin_value(const QString& text, int limit) const {
        auto v = settings_page::margin_value(text, limit);
        return v ? QVariant(*v) : QVariant();
    }
};

}  // namespace vurnal::settings_page
