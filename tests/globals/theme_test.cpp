/*
 * Tests Theme with a fixed SchemeSource, so no platform settings are read. The scheme number
 * decides the dark flag of both Theme and ThemeMode, and Theme derives its brushes from that flag.
 * When the scheme is unknown Theme asks ask_dark again, but ThemeMode does not. A source change
 * emits changed once, and refresh with nothing different emits nothing.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "shared_globals.h"
#include "test_app.h"

using namespace vurnal::globals;

namespace {

// The accent has alpha 0; the last test shows that scheme_color keeps its default colour for such
// an accent.
SchemeSource fixed_source(int scheme, bool second_answer_dark) {
    SchemeSource source;
    source.color_scheme = [scheme] { return scheme; };
    source.ask_dark = [second_answer_dark] { return second_answer_dark; };
    source.accent = [] { return QColor(0, 0, 0, 0); };
    return source;
}

}  // namespace

TEST(Theme, SchemeDecidesDarkFlagsAndColours) {
    test::app();
    SharedGlobals g;
    Theme& theme = *g.theme();
    const struct {
        int scheme;
        bool second_answer;
        bool theme_dark;
        bool mode_dark;
    } cases[] = {
        {SchemeDark, false, true, true},
        {SchemeLight, true, false, false},
        {SchemeUnknown, true, true, false},  // only the theme asks again
        {SchemeUnknown, false, false, false},
    };
    // Each case swaps the source on the same Theme; the background is black or white by theme_dark
    // alone, and window_background always equals it.
    for (const auto& c : cases) {
        theme.set_source(fixed_source(c.scheme, c.second_answer));
        EXPECT_EQ(theme.color_scheme(), c.scheme);
        EXPECT_EQ(theme.dark_color_scheme(), c.theme_dark) << c.scheme;
        EXPECT_EQ(g.theme_mode()->dark(), c.mode_dark) << c.scheme;
        EXPECT_EQ(theme.background(), c.theme_dark ? QColor(0, 0, 0) : QColor(255, 255, 255));
        EXPECT_EQ(theme.window_background(), theme.background());
    }
}

TEST(Theme, SwitchingSchemeChangesEveryBrush) {
    test::app();
    SharedGlobals g;
    Theme& theme = *g.theme();
    theme.set_source(fixed_source(SchemeLight, false));
    QSignalSpy changed(&theme, &Theme::changed);
    QSignalSpy mode_changed(g.theme_mode(), &ThemeMode::darkChanged);

    EXPECT_EQ(theme.accent_text(), QColor::fromRgba(0xFFB85F00));
    EXPECT_EQ(theme.control_background(), QColor(255, 255, 255, 179));
    EXPECT_EQ(theme.foreground(), QColor(0, 0, 0, 230));
    EXPECT_EQ(theme.accent(), QColor::fromRgba(0xFF005FB8));
    EXPECT_EQ(theme.selection_background(), QColor::fromRgba(0xFFB85F00));

    theme.set_source(fixed_source(SchemeDark, false));
    // One source change gives one changed signal and one darkChanged, not one per brush.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(mode_changed.count(), 1);
    EXPECT_EQ(theme.accent_text(), QColor::fromRgba(0xFFFFCD60));
    EXPECT_EQ(theme.selection_background(), QColor::fromRgba(0xFFFFCD60));
    EXPECT_EQ(theme.control_background(), QColor(255, 255, 255, 15));
    EXPECT_EQ(theme.foreground(), QColor(255, 255, 255));
    EXPECT_EQ(theme.highlight(), QColor::fromRgba(0xFFD47800));
    // control_border is a two-stop gradient, given as a list of maps with position and color keys.
    const QVariantList border = theme.control_border();
    ASSERT_EQ(border.size(), 2);
    EXPECT_DOUBLE_EQ(border[1].toMap().value("position").toDouble(), 0.0833);
    EXPECT_EQ(border[0].toMap().value("color").value<QColor>(), QColor(255, 255, 255, 23));

    // refresh re-reads the same source; with no difference no changed signal is emitted.
    theme.refresh();  // nothing changed
    EXPECT_EQ(changed.count(), 1);
}

TEST(Theme, AccentAdjustmentKeepsTheDefaultWithoutPlatformAccent) {
    const QColor orange = QColor::fromRgba(0xFFD47800);
    EXPECT_EQ(scheme_color(orange, QColor(0, 0, 255, 0)), orange);
    // With an opaque blue accent the result takes blue's hue but keeps the saturation and value of
    // the default colour.
    const QColor adjusted = scheme_color(orange, QColor(0, 0, 255));
    EXPECT_EQ(adjusted.hsvHue(), QColor(0, 0, 255).hsvHue());
    EXPECT_EQ(adjusted.hsvSaturation(), orange.hsvSaturation());
    EXPECT_EQ(adjusted.value(), orange.value());
}
