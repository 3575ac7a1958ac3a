#pragma once
// The program-update buttons as commands to the update thread, and the end
// of the new-card popup. UI thread only.
#include "common/channel.h"
#include "update/update_command.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

namespace vurnal::window {
class MainWindow;
}

namespace vurnal::handlers {

class AppUpdateHandlers {
public:
    // `update` is empty when there is no update thread; `cancel_flag` is the
    // flag the update thread watches while it downloads.
    AppUpdateHandlers(window::MainWindow* window, std::optional<Sender<update::UpdateCommand>> update,
                      std::shared_ptr<std::atomic<bool>> cancel_flag);

    void check_update();
    // The development build when the user chose it, else the release build.
    // Without an update thread the download fails at once.
    void download_update();
    void install_update();
    // Raises the cancel flag first: it stops a running download even while
    // the update thread is not reading its channel.
    void cancel_update();
    // Sets the window's one-second timer running again.
    void new_tag_done();

private:
    void send(update::UpdateCommand command) const;

    QPointer<window::MainWindow> window_;
    std::optional<Sender<update::UpdateCommand>> update_;
    std::shared_ptr<std::atomic<bool>> cancel_flag_;
};

// Connects the four callbacks of the updates global and the new-card popup's
// `new_tag_done` to one set of handlers; false when the window has no globals.
bool connect_app_update_handlers(window::MainWindow& window, std::optional<Sender<update::UpdateCommand>> update,
                                 std::shared_ptr<std::atomic<bool>> cancel_flag);

}  // namespace vurnal::handlers
