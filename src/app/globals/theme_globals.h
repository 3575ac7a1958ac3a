#pragma once
// Contact details and the colour globals derived from the window's colour
// scheme.
#include <QColor>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "global_base.h"
#include "property_macros.h"

namespace vurnal::globals {

class CompanyContact : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(CompanyContact)

    VURNAL_PROPERTY(QString, address, {})
    VURNAL_PROPERTY(QString, email, {})
    VURNAL_PROPERTY(QString, name, {})
    VURNAL_PROPERTY(QString, phone, {})
    VURNAL_PROPERTY(QString, web_link, {})
    VURNAL_PROPERTY(QString, web_text, {})

public:
    explicit CompanyContact(QObject* parent) : GlobalBase(parent) {}
};

// Colour scheme values as the window reports them.
enum ColorScheme : int { SchemeUnknown = 0, SchemeDark = 1, SchemeLight = 2 };

// Where the theme asks for the window's scheme and accent colour. The
// default asks the application palette (Qt 6.4 has no colour-scheme API).
struct SchemeSource {
    std::function<int()> color_scheme;   // 0 none, 1 dark, 2 light
    std::function<bool()> ask_dark;      // the second question when none
    std::function<QColor()> accent;      // alpha 0: the platform has none
    static SchemeSource from_palette();
};

// The accent-adjusted colour: the default unchanged while the platform
// reports no accent, otherwise the accent's hue at the default's
// saturation and value.
QColor scheme_color(QColor default_color, QColor platform_accent);

class Theme : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(Theme)

    Q_PROPERTY(int color_scheme READ color_scheme NOTIFY changed)
    Q_PROPERTY(bool dark_color_scheme READ dark_color_scheme NOTIFY changed)
    Q_PROPERTY(QColor accent_text READ accent_text NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor control_background READ control_background NOTIFY changed)
    // Gradient stops at 180 degrees (top to bottom): [{position, color}, ...].
    Q_PROPERTY(QVariantList control_border READ control_border NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QColor window_background READ window_background NOTIFY changed)
    // The style's accent and the text on it.
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accent_foreground READ accent_foreground NOTIFY changed)
    // Background of the selected row of the workers and reports tables (the
    // text on it is `accent_foreground`).
    Q_PROPERTY(QColor selection_background READ selection_background NOTIFY changed)

public:
    explicit Theme(QObject* parent);

    void set_source(SchemeSource source);
    // Asks the window again; emits `changed` when anything differs.
    Q_INVOKABLE void refresh();

    int color_scheme() const { return scheme_; }
    bool dark_color_scheme() const { return dark_; }
    QColor accent_text() const;
    QColor background() const;
    QColor control_background() const;
    QVariantList control_border() const;
    QColor foreground() const;
    QColor highlight() const;
    QColor window_background() const { return background(); }
    QColor accent() const;
    QColor accent_foreground() const;
    // The selected row takes the accent text's colour.
    QColor selection_background() const { return accent_text(); }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SchemeSource source_;
    int scheme_ = SchemeUnknown;
    bool dark_ = false;
    QColor platform_accent_;
};

class ThemeMode : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(ThemeMode)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    explicit ThemeMode(QObject* parent) : GlobalBase(parent) {}
    // Follows `color_scheme` of the theme: dark exactly when it is 1.
    void follow(const Theme* theme);
    bool dark() const { return dark_; }

Q_SIGNALS:
    void darkChanged();

private:
    bool dark_ = false;
};

// A global without members.
class StyleConstants : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(StyleConstants)

public:
    explicit StyleConstants(QObject* parent) : GlobalBase(parent) {}
};

}  // namespace vurnal::globals
