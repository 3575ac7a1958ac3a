// The window's close request: the size lands in settings.json every time, and
// the pending-update question keeps the window open only when it applies.
#include "handlers/close_handlers.h"
#include "settings/settings.h"
#include "update_fixture.h"

#include <QCloseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace vurnal::handlers::testing {
namespace {

// One window at a time: the handlers find the globals of the only window alive.
class CloseRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_app();
        // With quitting on the last closed window turned off, a close that is granted and hides
        // the only window does not end the shared application between cases.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(home.isValid());
        // HOME points at the temporary folder and the XDG variables are cleared, so the folders
        // the program derives come from that folder and each test starts with no settings.json of
        // its own.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        // The application folder exists before any handler writes settings into it.
        std::filesystem::create_directories(home.path().toStdString() + "/Documents/Zenthrovak");
    }
    // Shows the window with the handler attached and the two deciding values.
    static CloseRequestHandler* open(UpdateWindow& w, int width, int height, bool auto_update, bool newer) {
        auto* handler = connect_close_handler(w.window);
        w.root.resize(width, height);
        w.root.show();
        w.globals.settings_state()->set_auto_update(auto_update);
        w.updates().set_update_available(newer);
        return handler;
    }
    // The answer the window gets: true when the close is granted.
    static bool request_close(QWindow& window) {
        // A QCloseEvent starts out accepted, so it stays accepted unless the handler ignores it to
        // keep the window open.
        QCloseEvent ev;
        QCoreApplication::sendEvent(&window, &ev);
        return ev.isAccepted();
    }

    QTemporaryDir home;
};

TEST_F(CloseRequestTest, UpdateIsOfferedOnlyWithAutomaticUpdatesAndANewerVersion) {
    struct Case {
        bool auto_update, newer, kept;
    };
    // Only the first case, with automatic updates on and a newer version, keeps the window; the
    // other three close it.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                         Case{false, false, false}}) {
        UpdateWindow win;
        // Each case gets its own width: 300 plus 10 for automatic updates plus 20 for a newer
        // version gives 330, 320, 310 and 300, so the stored width shows which case saved it.
        open(win, 300 + 10 * c.auto_update + 20 * c.newer, 200, c.auto_update, c.newer);
        EXPECT_EQ(request_close(win.root), !c.kept) << c.auto_update << c.newer;
        EXPECT_EQ(win.root.isVisible(), c.kept);
        // A kept window has shown the pending-update popup exactly once; a granted close shows
        // nothing.
        EXPECT_EQ(win.root.calls.size(), c.kept ? 1u : 0u);
        const app::Settings s = app::load_settings();
        EXPECT_FALSE(s.window_maximized);
        EXPECT_EQ(s.window_width, 300u + 10 * c.auto_update + 20 * c.newer);
        EXPECT_EQ(s.window_height, 200u);
    }
}

TEST_F(CloseRequestTest, CloseWithoutInstallingEndsTheQuestions) {
    UpdateWindow w;
    CloseRequestHandler* handler = open(w, 640, 480, true, true);
    // Each refused close asks again, so two requests record the popup twice and the size is still
    // saved each time.
    EXPECT_FALSE(request_close(w.root));
    EXPECT_FALSE(request_close(w.root));
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"close_update_popup", "close_update_popup"}));
    EXPECT_TRUE(w.root.isVisible());
    EXPECT_EQ(app::load_settings().window_width, 640u);

    w.root.resize(700, 500);
    // Leaving without installing confirms the close: the window hides and the size it has now,
    // 700, replaces the 640 saved before.
    Q_EMIT w.root.close_without_update();
    EXPECT_TRUE(handler->close_confirmed());
    EXPECT_FALSE(w.root.isVisible());
    EXPECT_EQ(app::load_settings().window_width, 700u);
    EXPECT_EQ(w.root.calls.size(), 2u);

    w.root.show();
    // Once confirmed, a later close is granted at once and no further popup is recorded.
    EXPECT_TRUE(request_close(w.root));
    EXPECT_EQ(w.root.calls.size(), 2u);
}

// The stored 1111 x 777 survives because a maximised window saves only its maximised state, not
// the 640 x 480 it had before.
TEST_F(CloseRequestTest, MaximisedWindowKeepsTheStoredSize) {
    ASSERT_TRUE(app::update_settings([](app::Settings& s) {
                    s.window_width = 1111;
                    s.window_height = 777;
                }) == std::nullopt);
    UpdateWindow w;
    open(w, 640, 480, false, false);
    w.root.setWindowStates(Qt::WindowMaximized);
    EXPECT_TRUE(request_close(w.root));
    const app::Settings s = app::load_settings();
    EXPECT_TRUE(s.window_maximized);
    EXPECT_EQ(s.window_width, 1111u);
    EXPECT_EQ(s.window_height, 777u);
}

TEST_F(CloseRequestTest, WindowThatCannotAskClosesAtOnce) {
    // A root without the pending-update popup cannot keep the window for good.
    QWindow bare;
    // A plain QWindow has no pending-update popup signal, so even with both deciding values true
    // the close is granted.
    globals::SharedGlobals globals{&bare};
    window::MainWindow window{&bare};
    bare.resize(320, 240);
    bare.show();
    connect_close_handler(window);
    globals.settings_state()->set_auto_update(true);
    globals.app_update_state()->set_update_available(true);
    EXPECT_TRUE(request_close(bare));
    EXPECT_EQ(app::load_settings().window_width, 320u);
}

}  // namespace
}  // namespace vurnal::handlers::testing
