#include "app_update_handlers.h"

#include "common/log.h"

#include "panel_states.h"
#include "shared_globals.h"
#include "window/main_window.h"

namespace vurnal::handlers {

AppUpdateHandlers::AppUpdateHandlers(window::MainWindow* window, std::optional<Sender<update::UpdateCommand>> update,
                                     std::shared_ptr<std::atomic<bool>> cancel_flag)
    : window_(window), update_(std::move(update)), cancel_flag_(std::move(cancel_flag)) {}

void AppUpdateHandlers::send(update::UpdateCommand command) const {
    // A command the update thread can no longer take is dropped without a word.
    if (update_) (void)update_->send(std::move(command));
}

void AppUpdateHandlers::check_update() { send(update::CheckAppUpdate{}); }

void AppUpdateHandlers::download_update() {
    globals::SharedGlobals* g = window_ ? window_->globals() : nullptr;
    // One download at a time: a second request (a double click) while one
    // runs is left out; the running one's popups and install request hold.
    if (g && g->app_update_state()->download_running()) {
        vurnal::log::get("update")->info("Pobieranie aktualizacji juz trwa; kolejne zadanie pominiete");
        return;
    }
    const bool development = g && g->app_update_state()->use_debug_build();
    // Running from the request on, before the update thread's start arrives.
    if (g) g->app_update_state()->set_download_running(true);
    if (update_ && !update_->send(update::DownloadAppUpdate{development})) return;
    // No update thread takes the request: it fails at once, so the progress
    // popup the window opened for it gives way to the failure.
    if (!g) return;
    globals::AppUpdateState* u = g->app_update_state();
    u->set_download_running(false);
    u->set_failure_text({});
    u->set_failure_text(QStringLiteral("Pobieranie nie powiodlo sie: ") + QLatin1String(kChannelClosedText));
    if (window_) window_->set("install_from_close_popup", false);
}

void AppUpdateHandlers::install_update() { send(update::InstallAppUpdate{}); }

void AppUpdateHandlers::cancel_update() {
    if (cancel_flag_) cancel_flag_->store(true);
    send(update::CancelAppUpdate{});
}

void AppUpdateHandlers::new_tag_done() {
    if (window_) window_->raise("resume_tick_timer");
}

bool connect_app_update_handlers(window::MainWindow& window, std::optional<Sender<update::UpdateCommand>> update,
                                 std::shared_ptr<std::atomic<bool>> cancel_flag) {
    globals::SharedGlobals* g = window.globals();
    if (!g) return false;
    auto h = std::make_shared<AppUpdateHandlers>(&window, std::move(update), std::move(cancel_flag));
    using globals::AppUpdateState;
    AppUpdateState* u = g->app_update_state();
    QObject::connect(u, &AppUpdateState::check_app_update, u, [h] { h->check_update(); });
    QObject::connect(u, &AppUpdateState::download_app_update, u, [h] { h->download_update(); });
    QObject::connect(u, &AppUpdateState::install_app_update, u, [h] { h->install_update(); });
    QObject::connect(u, &AppUpdateState::cancel_app_update, u, [h] { h->cancel_update(); });
    globals::NewTagState* t = g->new_tag_state();
    QObject::connect(t, &globals::NewTagState::new_tag_done, t, [h] { h->new_tag_done(); });
    return true;
}

}  // namespace vurnal::handlers
