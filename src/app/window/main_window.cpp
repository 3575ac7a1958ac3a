/*
 * Wraps the QML root window behind a guarded pointer so that the logic can read and write its
 * properties, call its QML functions and reach the shared globals. The constructor forwards the
 * root's signals to same-named signals of this object and publishes this object to QML as the
 * root's logic property. Every access first checks root_, so once the window is destroyed, getters
 * return defaults or null and setters do nothing. Callbacks run directly on the calling thread.
 */
#include "main_window.h"

#include <QIcon>
#include <QMetaObject>
#include <QPixmap>
#include <QQuickWindow>
#include <QWindow>

#include <memory>

#include "shared_globals.h"
#include "window_icon.h"

namespace vurnal::window {

MainWindow::MainWindow(QObject* root, QObject* parent) : QObject(parent), root_(root) {
    // A null root gets no icon, no logic property and no forwarded signals.
    if (!root) return;
    if (auto* quick = qobject_cast<QQuickWindow*>(root)) {
        // The icon is drawn large; drawing it and handing it to the window
        // system waits until the first frame is on screen, so it never
        // delays the window's appearance.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(
            quick, &QQuickWindow::frameSwapped, this,
            [quick, once] {
                // The shared connection lets the lambda cut itself off on the first frame, so the
                // icon is set only once.
                disconnect(*once);
                quick->setIcon(QIcon(QPixmap::fromImage(draw_window_icon())));
            },
            Qt::QueuedConnection);
    } else if (auto* window = qobject_cast<QWindow*>(root)) {
        // A plain window is not waited on; its icon is set at once.
        window->setIcon(QIcon(QPixmap::fromImage(draw_window_icon())));
    }
    // QML reaches this handle, for example fetch_next_device, through the root's logic property.
    root->setProperty("logic", QVariant::fromValue<QObject*>(this));
    // String-based connects are used because these signals exist only on the root's QML type; a
    // missing one fails at run time with a Qt warning.
    connect(root, SIGNAL(page_selected(int)), this, SIGNAL(page_selected(int)));
    connect(root, SIGNAL(page_change_done()), this, SIGNAL(page_change_done()));
    connect(root, SIGNAL(fetch_events_clicked()), this, SIGNAL(fetch_events_clicked()));
    connect(root, SIGNAL(register_events()), this, SIGNAL(register_events()));
    connect(root, SIGNAL(discover_devices()), this, SIGNAL(discover_devices()));
    connect(root, SIGNAL(close_without_update()), this, SIGNAL(close_without_update()));
    connect(root, SIGNAL(tick()), this, SIGNAL(tick()));
}

QVariant MainWindow::get(const char* name) const {
    return root_ ? root_->property(name) : QVariant();
}

bool MainWindow::set(const char* name, const QVariant& value) {
    // Checked first because setProperty with an unknown name would create a dynamic property
    // instead of refusing it.
    if (!root_ || root_->metaObject()->indexOfProperty(name) < 0) return false;
    return root_->setProperty(name, value);
}

bool MainWindow::fetch_next_device() {
    // A handler does not raise its own callback again while it runs.
    if (!fetch_next_device_ || in_fetch_next_device_) return false;
    in_fetch_next_device_ = true;
    const bool started = fetch_next_device_();
    in_fetch_next_device_ = false;
    return started;
}

void MainWindow::app_window_invoke_events_fetch_failed(const char* cause) {
    set("fetch_failure_cause", QString::fromLatin1(cause));
    raise("show_events_fetch_failed_popup");
}

bool MainWindow::raise(const char* callback) {
    // DirectConnection runs the QML function before returning; the result is false when the root
    // is gone or has no such function.
    return root_ && QMetaObject::invokeMethod(root_, callback, Qt::DirectConnection);
}

bool MainWindow::invoke(const char* callback, const QString& a) {
    return root_ && QMetaObject::invokeMethod(root_, callback, Qt::DirectConnection, Q_ARG(QString, a));
}

bool MainWindow::invoke(const char* callback, const QString& a, const QString& b) {
    return root_ &&
           QMetaObject::invokeMethod(root_, callback, Qt::DirectConnection, Q_ARG(QString, a), Q_ARG(QString, b));
}

void MainWindow::app_window_invoke_wifi_result(const QString& code) { invoke("show_wifi_result_popup", code); }

void MainWindow::app_window_invoke_erase_flash_result(const QString& code) {
    invoke("show_clear_recorder_data_popup", code);
}

void MainWindow::app_window_invoke_time_sync_result(const QString& code, const QString& device_label) {
    invoke("show_time_sync_popup", code, device_label);
}

void MainWindow::app_window_invoke_new_tag(const QString& tag, const QString& device_name) {
    invoke("show_new_tag_popup", tag, device_name);
}

void MainWindow::app_window_invoke_firmware_update_failed(const QString& mac) {
    invoke("show_firmware_update_failed_popup", mac);
}

void MainWindow::app_window_invoke_firmware_update_complete(const QString& mac) {
    invoke("show_firmware_update_complete_popup", mac);
}

globals::SharedGlobals* MainWindow::globals() const {
    return root_ ? globals::SharedGlobals::from(*root_) : nullptr;
}

globals::EventsState* MainWindow::choice_models_global() const {
    auto* g = globals();
    return g ? g->events_state() : nullptr;
}

void MainWindow::app_window_invoke_alias_result(const QString& code, const QString& alias) {
    if (auto* g = globals()) {
        auto* d = g->device_state();
        d->set_alias_result_code(code);
        d->set_alias_result_alias(alias);
        // The sequence is bumped last, so watchers of it see the code and alias already updated,
        // and a repeated identical result still changes it.
        d->set_alias_result_seq(d->alias_result_seq() + 1);
    }
}

// The configuration signals share their names with property setters.
#define VURNAL_CONFIG_INVOKER(fn, signal, Type)                                      \
    void MainWindow::fn(const QString& mac, Type value) {                            \
        if (auto* g = globals())                                                     \
            Q_EMIT g->device_state()->signal(mac, value);                            \
    }

// Each line defines a method that emits the device global's signal of that name with the MAC and
// value, or nothing when the window is gone.
VURNAL_CONFIG_INVOKER(ui_state_invoke_config_contrast, set_contrast, int)
VURNAL_CONFIG_INVOKER(ui_state_invoke_config_brightness, set_brightness, int)
VURNAL_CONFIG_INVOKER(ui_state_invoke_config_idle_brightness, set_idle_brightness, int)
VURNAL_CONFIG_INVOKER(ui_state_invoke_config_idle, set_idle, bool)
VURNAL_CONFIG_INVOKER(ui_state_invoke_config_icons, set_icons, bool)
VURNAL_CONFIG_INVOKER(ui_state_invoke_config_undifferentiated, set_undifferentiated, bool)
VURNAL_CONFIG_INVOKER(ui_state_invoke_config_last_event_reminder, set_last_event_reminder, bool)
#undef VURNAL_CONFIG_INVOKER

void MainWindow::ui_state_invoke_insert_mac(const QString& mac, int model, int connection) {
    // Forwarded as the device global's insert_device signal.
    if (auto* g = globals()) Q_EMIT g->device_state()->insert_device(mac, model, connection);
}

int MainWindow::ui_state_get_config_brightness() const {
    auto* g = globals();
    // 0 while the window is gone.
    return g ? g->device_state()->brightness() : 0;
}

int MainWindow::ui_state_get_config_idle_brightness() const {
    auto* g = globals();
    return g ? g->device_state()->idle_brightness() : 0;
}

bool MainWindow::ui_state_get_config_idle() const {
    auto* g = globals();
    return g ? g->device_state()->idle() : false;
}

// Each gate is its own root property; a missing one is skipped without notice.
void MainWindow::ui_state_set_config_gates(bool a, bool b, bool c) {
    set("config_gate_a", a);
    set("config_gate_b", b);
    set("config_gate_c", c);
}

void MainWindow::events_state_invoke_get_tags_for_worker(const QString& worker) {
    if (auto* e = choice_models_global()) Q_EMIT e->get_tags_for_worker(worker, -1);
}

int MainWindow::reports_filter_get_event_scheme() const {
    auto* e = choice_models_global();
    // The scheme lives in the events global's device type code, the same field preset_date_ranges
    // fills at start.
    return e ? e->device_type_code() : 0;
}

void MainWindow::reports_filter_set_event_scheme(int scheme) {
    if (auto* e = choice_models_global()) e->set_device_type_code(scheme);
}

globals::CalendarDate MainWindow::reports_filter_get_date_from() const {
    auto* e = choice_models_global();
    // A default CalendarDate when the window is gone.
    return e ? e->start_date() : globals::CalendarDate{};
}

void MainWindow::reports_filter_set_date_from(const globals::CalendarDate& date) {
    if (auto* e = choice_models_global()) e->set_start_date(date);
}

globals::CalendarDate MainWindow::reports_filter_get_date_to() const {
    auto* e = choice_models_global();
    return e ? e->end_date() : globals::CalendarDate{};
}

void MainWindow::reports_filter_set_date_to(const globals::CalendarDate& date) {
    if (auto* e = choice_models_global()) e->set_end_date(date);
}

globals::TextListModel* MainWindow::reports_filter_get_workers() const {
    auto* e = choice_models_global();
    // The returned models belong to the events global; null when the window is gone.
    return e ? e->worker_names() : nullptr;
}

globals::IntListModel* MainWindow::reports_filter_get_worker_flags() const {
    auto* e = choice_models_global();
    return e ? e->selected_workers() : nullptr;
}

int MainWindow::reports_filter_get_selected_count() const {
    auto* e = choice_models_global();
    return e ? e->selected_worker_count() : 0;
}

void MainWindow::reports_filter_set_selected_count(int count) {
    if (auto* e = choice_models_global()) e->set_selected_worker_count(count);
}

void MainWindow::reports_filter_set_selection_text(const QString& text) {
    if (auto* e = choice_models_global()) e->set_selection_text(text);
}

QString MainWindow::text(const char* key) const {
    auto* g = globals();
    // A key the UI texts global lacks gives an empty string.
    return g ? g->ui_texts()->property(key).toString() : QString();
}

}  // namespace vurnal::window
