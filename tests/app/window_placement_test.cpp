/*
 * Drives fit_window_to_monitor and apply_ui_scale on real QQuickWindow objects under Qt's
 * offscreen platform. Both need the window to have been shown: before show() the fit reports
 * failure and the scale leaves the ui_scale property as it was.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

using namespace vurnal::app;

namespace {

// One QGuiApplication is made on first use and kept for the whole process. The offscreen platform
// is set before it is constructed so no display is needed, and argc and argv are static because Qt
// keeps referring to them.
QGuiApplication& gui() {
    static int argc = 1;
    static char name[] = "test_window_placement";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

}  // namespace

TEST(WindowPlacement, OversizedWindowIsFittedToItsScreenOnce) {
    gui();
    QQuickWindow window;
    EXPECT_FALSE(fit_window_to_monitor(window)) << "no native window yet: try again";
    const QRect area = window.screen()->availableGeometry();
    window.setGeometry(area.left() + 50, area.top() + 40, area.width() + 400, area.height() + 300);
    window.show();
    ASSERT_TRUE(fit_window_to_monitor(window));
    EXPECT_LE(window.frameGeometry().right(), area.right());
    EXPECT_LE(window.frameGeometry().bottom(), area.bottom());
    EXPECT_GE(window.frameGeometry().left(), area.left());

    // A maximized window is left where it is, and the call still reports success.
    window.showMaximized();
    const QRect before = window.geometry();
    EXPECT_TRUE(fit_window_to_monitor(window));
    EXPECT_EQ(window.geometry(), before);
}

TEST(WindowPlacement, ScaleIsAppliedRelativeToTheDevicePixelRatio) {
    gui();
    QQuickWindow window;
    window.setProperty("ui_scale", 1.0);
    apply_ui_scale(window, 150);
    EXPECT_DOUBLE_EQ(window.property("ui_scale").toDouble(), 1.0) << "nothing before the window exists";
    window.show();
    const QSize size = window.size();
    // Here the stored value is the rounded percent over 100: 146 rounds to 150 and gives 1.5, and
    // 70 gives 0.7.
    apply_ui_scale(window, 146);
    EXPECT_NEAR(window.property("ui_scale").toDouble(), 1.5, 1e-6);
    apply_ui_scale(window, 70);
    EXPECT_NEAR(window.property("ui_scale").toDouble(), 0.7, 1e-6);
    EXPECT_EQ(window.size(), size) << "the window keeps its size";
}
