/*
 * Computes the application's colour globals from a pluggable scheme source. On refresh, Theme asks
 * the source for the scheme, the dark flag and the platform accent, caches the three, and emits
 * changed only when one of them differs. Every colour getter is then derived at read time from the
 * cached dark flag and accent. The default source reads the application palette, and a palette
 * change caught by the application-wide event filter triggers the same refresh; ThemeMode mirrors
 * a Theme's scheme as its own dark property.
 */
#include "theme_globals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace vurnal::globals {

namespace {
QColor argb(QRgb value) { return QColor::fromRgba(value); }
QColor rgba(int r, int g, int b, int a) { return QColor(r, g, b, a); }
QVariantMap stop(double position, QColor color) {
    return {{QStringLiteral("position"), position}, {QStringLiteral("color"), color}};
}
// A window colour with HSL lightness below 128 counts as dark, e.g. 30 is dark and 200 is light;
// without a GUI application there is no palette and the answer is light.
bool palette_is_dark() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
}  // namespace

SchemeSource SchemeSource::from_palette() {
    SchemeSource source;
    source.color_scheme = [] { return palette_is_dark() ? int(SchemeDark) : int(SchemeLight); };
    source.ask_dark = [] { return palette_is_dark(); };
    // Qt 6.4 offers no accent colour of the platform.
    source.accent = [] { return QColor(0, 0, 0, 0); };
    return source;
}

QColor scheme_color(QColor default_color, QColor platform_accent) {
    // An invalid or fully transparent accent, which the palette source always gives, returns the
    // default untouched.
    if (!platform_accent.isValid() || platform_accent.alpha() == 0) return default_color;
    float h = 0, s = 0, v = 0, a = 0;
    default_color.getHsvF(&h, &s, &v, &a);
    // For example, a default at hue 0.1 with an accent at hue 0.6 comes back at hue 0.6 with the
    // default's saturation, value and alpha; an achromatic accent reports hue -1 and keeps the
    // default hue.
    const float accent_hue = platform_accent.hsvHueF();
    return QColor::fromHsvF(accent_hue < 0 ? h : accent_hue, s, v, a);
}

Theme::Theme(QObject* parent) : GlobalBase(parent) {
    set_source(SchemeSource::from_palette());
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void Theme::set_source(SchemeSource source) {
    source_ = std::move(source);
    refresh();
}

void Theme::refresh() {
    const int scheme = source_.color_scheme ? source_.color_scheme() : int(SchemeUnknown);
    bool dark = scheme == SchemeDark;
    // Only an unknown scheme falls back to the second question; a reported light or dark scheme
    // decides on its own.
    if (scheme == SchemeUnknown && source_.ask_dark) dark = source_.ask_dark();
    const QColor accent = source_.accent ? source_.accent() : QColor(0, 0, 0, 0);
    // Skips the signal when nothing changed, so repeated palette events do not make QML re-read
    // every colour.
    if (scheme == scheme_ && dark == dark_ && accent == platform_accent_) return;
    scheme_ = scheme;
    dark_ = dark;
    platform_accent_ = accent;
    Q_EMIT changed();
}

bool Theme::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) refresh();
    return GlobalBase::eventFilter(watched, event);
}

QColor Theme::accent_text() const {
    return scheme_color(argb(dark_ ? 0xFFFFCD60 : 0xFFB85F00), platform_accent_);
}
QColor Theme::background() const { return dark_ ? rgba(0, 0, 0, 255) : rgba(255, 255, 255, 255); }
QColor Theme::control_background() const { return rgba(255, 255, 255, dark_ ? 15 : 179); }
QVariantList Theme::control_border() const {
    if (dark_) return {stop(0.0, rgba(255, 255, 255, 23)), stop(0.0833, rgba(0, 0, 0, 18))};
    return {stop(0.9058, rgba(0, 0, 0, 15)), stop(1.0, rgba(0, 0, 0, 41))};
}
QColor Theme::foreground() const { return dark_ ? rgba(255, 255, 255, 255) : rgba(0, 0, 0, 230); }
QColor Theme::highlight() const { return scheme_color(argb(0xFFD47800), platform_accent_); }
QColor Theme::accent() const {
    return scheme_color(argb(dark_ ? 0xFF60CDFF : 0xFF005FB8), platform_accent_);
}
QColor Theme::accent_foreground() const { return dark_ ? rgba(0, 0, 0, 255) : rgba(255, 255, 255, 255); }

void ThemeMode::follow(const Theme* theme) {
    auto update = [this, theme] {
        // Only a reported dark scheme counts; a dark answer from the source's fallback question
        // leaves this false.
        const bool dark = theme->color_scheme() == SchemeDark;
        if (dark == dark_) return;
        dark_ = dark;
        Q_EMIT darkChanged();
    };
    connect(theme, &Theme::changed, this, update);
    // Runs once now so the flag matches the theme before its first change.
    update();
}

}  // namespace vurnal::globals
