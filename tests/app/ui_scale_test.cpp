/*
 * Checks the pure helpers behind UI scaling and window placement. round_ui_scale clamps a percent
 * to the 70–150 range and rounds it to tens. ui_scale_factor combines that percent with the window
 * DPI. compute_window_fit works out how a window's outer rectangle must shrink or move to sit
 * inside its monitor's work area, and gives nothing when an area is empty.
 */
#include "ui_scale.h"

#include <gtest/gtest.h>

using namespace vurnal::app;
using vurnal::platform::Rect;
using vurnal::platform::WindowGeometry;

TEST(UiScale, PercentIsClampedAndRoundedToTensHalvesUp) {
    // Halves round up, so 75 becomes 80 and 105 becomes 110, while 74 and 104 go down. Anything
    // under 70, negatives included, becomes 70, and anything over 150 becomes 150.
    const std::pair<int32_t, int32_t> cases[] = {{-5, 70}, {0, 70}, {30, 70}, {60, 70}, {74, 70}, {75, 80},
                                                 {104, 100}, {105, 110}, {145, 150}, {149, 150}, {150, 150},
                                                 {200, 150}};
    for (auto [in, out] : cases) EXPECT_EQ(round_ui_scale(in), out) << in;
}

TEST(UiScale, FactorFollowsTheWindowDpi) {
    struct Case {
        int32_t percent;
        uint32_t dpi;
        float factor;
    };
    // The factor is the rounded percent over 100 times the DPI over 96, e.g. 110% at 144 DPI is
    // 1.1 × 1.5 = 1.65. A 72 DPI window is expected to scale like 96, and out-of-range percents
    // are clamped first, so 0 gives 0.7.
    const Case cases[] = {{100, 96, 1.0f}, {110, 144, 1.65f}, {100, 120, 1.25f}, {70, 120, 0.875f},
                          {100, 72, 1.0f}, {0, 96, 0.7f}, {500, 96, 1.5f}};
    for (const auto& c : cases) {
        auto f = ui_scale_factor(c.percent, c.dpi);
        ASSERT_TRUE(f.has_value());
        EXPECT_NEAR(*f, c.factor, 1e-5) << c.percent << "% at " << c.dpi;
    }
    // A zero DPI gives no factor at all.
    EXPECT_FALSE(ui_scale_factor(100, 0).has_value());
}

namespace {

// A window whose outer rectangle has the given frame around a client area.
WindowGeometry window(Rect work, int32_t left, int32_t top, int32_t client_w, int32_t client_h, int32_t frame_w,
                      int32_t frame_h) {
    WindowGeometry g;
    g.work_area = work;
    // The outer rectangle is client plus frame. The client sits frame_w/2 in from the left and
    // frame_h − frame_w/2 down from the top, so a 16×39 frame puts it 8 px in and 31 px down.
    g.outer = {left, top, left + client_w + frame_w, top + client_h + frame_h};
    g.client = {left + frame_w / 2, top + frame_h - frame_w / 2, left + frame_w / 2 + client_w,
                top + frame_h - frame_w / 2 + client_h};
    return g;
}

}  // namespace

TEST(WindowFit, OversizedWindowShrinksAndMovesIntoTheWorkArea) {
    // The expected size leaves room for the 16×39 frame: 1366 − 16 = 1350 and 728 − 39 = 689.
    // Since the grown window cannot stay at 100,50, it moves to the area's top-left corner.
    auto fit = compute_window_fit(window({0, 0, 1366, 728}, 100, 50, 1600, 1000, 16, 39));
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->width, 1350u);
    EXPECT_EQ(fit->height, 689u);
    EXPECT_EQ(fit->left, 0);
    EXPECT_EQ(fit->top, 0);
}

TEST(WindowFit, FittingWindowStaysAndStrayEdgesAreClamped) {
    const Rect work{0, 0, 1920, 1040};
    auto stays = compute_window_fit(window(work, 100, 100, 800, 600, 16, 39));
    ASSERT_TRUE(stays);
    // A window already inside the area asks for neither a new size nor a move.
    EXPECT_FALSE(stays->width || stays->left);

    auto left_of_area = compute_window_fit(window(work, -50, 100, 800, 600, 16, 39));
    ASSERT_TRUE(left_of_area);
    EXPECT_FALSE(left_of_area->width);
    EXPECT_EQ(left_of_area->left, 0);
    EXPECT_EQ(left_of_area->top, 100);

    auto right_of_area = compute_window_fit(window(work, 1500, 100, 800, 600, 16, 39));
    ASSERT_TRUE(right_of_area);
    // A window running past the right edge is pulled back so that its 816 px outer width (800 +
    // 16) ends at 1920.
    EXPECT_EQ(right_of_area->left, 1920 - 816);

    auto second_screen = compute_window_fit(window({1920, 0, 3840, 1040}, 3100, 500, 800, 600, 16, 39));
    ASSERT_TRUE(second_screen);
    // On a second monitor the clamp uses that area's own edges: 3840 − 816 for left and 1040 − 639
    // (600 + 39) for top.
    EXPECT_EQ(second_screen->left, 3840 - 816);
    EXPECT_EQ(second_screen->top, 1040 - 639);
}

TEST(WindowFit, EmptyAreasAreTriedAgain) {
    // A zero-width work area, or a client with zero width, gives no fit so the caller can try
    // again later.
    EXPECT_FALSE(compute_window_fit(window({0, 0, 0, 728}, 0, 0, 800, 600, 16, 39)));
    EXPECT_FALSE(compute_window_fit(window({0, 0, 1366, 728}, 0, 0, 0, 600, 16, 39)));
}
