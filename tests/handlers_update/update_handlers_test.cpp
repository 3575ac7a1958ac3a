// The program-update buttons and the new-card popup's end, through a real
// channel to a stand-in of the update thread.
#include "handlers/app_update_handlers.h"
#include "handlers/update_wiring.h"
#include "update_fixture.h"

#include <gtest/gtest.h>

namespace vurnal::handlers::testing {
namespace {

using namespace std::chrono_literals;

class UpdateHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The receiver is kept in a member, so the channel stays open and the handlers' sends
        // succeed until a test drops it.
        auto [tx, r] = make_channel<update::UpdateCommand>();
        rx = std::make_unique<Receiver<update::UpdateCommand>>(std::move(r));
        ASSERT_TRUE(connect_app_update_handlers(w.window, std::move(tx), flag));
    }
    update::UpdateCommand next() {
        auto c = rx->recv_for(2s);
        EXPECT_TRUE(c.has_value());
        // After a 2 s timeout the failed expectation is recorded and a CheckAppUpdateSilent is
        // returned, so the caller's type checks fail instead of reading an empty optional.
        return c.value_or(update::UpdateCommand{update::CheckAppUpdateSilent{}});
    }

    UpdateWindow w;
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<Receiver<update::UpdateCommand>> rx;
};

TEST_F(UpdateHandlersTest, ButtonsSendTheirCommands) {
    auto& u = w.updates();
    Q_EMIT u.check_app_update();
    EXPECT_TRUE(std::holds_alternative<update::CheckAppUpdate>(next()));
    for (bool development : {true, false}) {
        u.set_use_debug_build(development);
        Q_EMIT u.download_app_update();
        // The handler marks the download as running as soon as it sends, before any result comes
        // back.
        EXPECT_TRUE(u.download_running());
        auto cmd = next();
        ASSERT_TRUE(std::holds_alternative<update::DownloadAppUpdate>(cmd));
        EXPECT_EQ(std::get<update::DownloadAppUpdate>(cmd).development, development);
        // A second request while this one runs (a double click) asks for nothing.
        Q_EMIT u.download_app_update();
        EXPECT_FALSE(rx->try_recv().has_value());
        // Clearing the flag lets the next loop pass send its own download.
        u.set_download_running(false);  // the thread's outcome
    }
    Q_EMIT u.install_app_update();
    EXPECT_TRUE(std::holds_alternative<update::InstallAppUpdate>(next()));
    EXPECT_FALSE(rx->try_recv().has_value());
}

TEST_F(UpdateHandlersTest, CancelRaisesTheFlagBeforeTheCommandIsQueued) {
    for (int i = 0; i < 2; ++i) {
        // The flag is lowered before each cancel, so the second pass shows that it is raised again
        // each time.
        flag->store(false);
        Q_EMIT w.updates().cancel_app_update();
        // The flag is already true when the emit returns, before the command is taken from the
        // queue.
        EXPECT_TRUE(flag->load());
        EXPECT_TRUE(std::holds_alternative<update::CancelAppUpdate>(next()));
    }
}

// With the update thread gone a download request fails at once (the window
// shows the failure in place of a progress that would never end); the other
// commands are dropped quietly.
TEST_F(UpdateHandlersTest, EndedUpdateThreadFailsDownloadsAndDropsTheRest) {
    // Dropping the receiver closes the channel, so every later send fails.
    rx.reset();
    auto& u = w.updates();
    w.root.install_from_close_popup = true;
    Q_EMIT u.check_app_update();
    Q_EMIT u.download_app_update();
    Q_EMIT u.cancel_app_update();
    // A cancel still raises the flag even though its command cannot be sent.
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(u.failure_text(), "Pobieranie nie powiodlo sie: sending on a closed channel");
    EXPECT_FALSE(u.download_running());
    EXPECT_FALSE(w.root.install_from_close_popup);
    // Each failed request announces its text anew.
    int changed = 0;
    QObject::connect(&u, &globals::AppUpdateState::failure_textChanged, [&changed] { ++changed; });
    Q_EMIT u.download_app_update();
    // One failed request gives two change notifications, so a listener sees the text again even
    // when it equals the earlier one.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(u.failure_text(), "Pobieranie nie powiodlo sie: sending on a closed channel");
}

TEST_F(UpdateHandlersTest, NewTagDoneResumesTheWindowTimer) {
    Q_EMIT w.globals.new_tag_state()->new_tag_done();
    EXPECT_TRUE(w.root.tick_timer_running);
    // A second new_tag_done leaves the timer running and fails nothing.
    Q_EMIT w.globals.new_tag_state()->new_tag_done();
    EXPECT_TRUE(w.root.tick_timer_running);
}

TEST(UpdateHandlersNoWindow, DownloadAsksForTheReleaseBuildWithoutAWindow) {
    ensure_app();
    auto [tx, rx] = make_channel<update::UpdateCommand>();
    // With no window and no cancel flag the handlers still send commands; a download then asks for
    // the release build.
    AppUpdateHandlers h(nullptr, tx, nullptr);
    h.download_update();
    h.new_tag_done();
    h.cancel_update();
    auto cmd = rx.try_recv();
    ASSERT_TRUE(cmd && std::holds_alternative<update::DownloadAppUpdate>(*cmd));
    EXPECT_FALSE(std::get<update::DownloadAppUpdate>(*cmd).development);
    // Only the first command's type is checked; a second command follows it in the queue.
    EXPECT_TRUE(rx.try_recv().has_value());
}

TEST(UsbUpdatePort, FirmwareChecksOfReadRecordersReachTheUpdateThread) {
    struct Case {
        int32_t model, firmware;
        bool sent;
        uint8_t version;
    };
    // A model of 0 or a firmware of -1 sends nothing; any other model is sent, and a firmware
    // number above 255 is capped, so {562, 300} arrives with version 255.
    const Case cases[] = {{563, 12, true, 12}, {572, 0, true, 0}, {0, 12, false, 0}, {563, -1, false, 0},
                          {562, 300, true, 255}};
    for (const Case& c : cases) {
        auto [tx, rx] = make_channel<update::UpdateCommand>();
        auto port = make_usb_update_port(tx);
        // The port reports success whether or not a command was sent.
        EXPECT_TRUE(port->check_device_firmware("AA:BB", c.model, c.firmware).ok());
        auto cmd = rx.try_recv();
        ASSERT_EQ(cmd.has_value(), c.sent) << c.model << "/" << c.firmware;
        if (!cmd) continue;
        ASSERT_TRUE(std::holds_alternative<update::CheckFirmware>(*cmd));
        const auto& check = std::get<update::CheckFirmware>(*cmd);
        EXPECT_EQ(check.mac, "AA:BB");
        EXPECT_EQ(check.model_code, static_cast<uint32_t>(c.model));
        EXPECT_EQ(check.version, c.version);
    }
    // With the update thread gone the check is dropped.
    auto [tx, rx] = make_channel<update::UpdateCommand>();
    auto port = make_usb_update_port(tx);
    { auto gone = std::move(rx); }
    EXPECT_FALSE(port->check_device_firmware("AA:BB", 563, 12).ok());
}

}  // namespace
}  // namespace vurnal::handlers::testing
