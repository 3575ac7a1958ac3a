#pragma once
// The handle through which the program's logic reads and drives the main
// window: the root's properties, its callbacks towards the logic (as Qt
// signals of this object), the invokers that raise its show callbacks, and
// the globals the logic reaches through it. UI thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

#include "calendar_date.h"

namespace vurnal::globals {
class EventsState;
class IntListModel;
class SharedGlobals;
class TextListModel;
}  // namespace vurnal::globals

namespace vurnal::window {

class MainWindow : public QObject {
    Q_OBJECT

public:
    // `root` is the window built from Main.qml; the handle holds it weakly.
    explicit MainWindow(QObject* root, QObject* parent = nullptr);

    QObject* root() const { return root_.data(); }
    bool alive() const { return !root_.isNull(); }

    // Any root property by name; an invalid QVariant when the window is gone.
    QVariant get(const char* name) const;
    // False when the window is gone or the property does not exist.
    bool set(const char* name, const QVariant& value);

    int current_page() const { return get("current_page").toInt(); }
    void set_app_version(const QString& v) { set("app_version", v); }
    void set_connected_device_count(int n) { set("connected_device_count", n); }
    void set_fetch_device_name(const QString& v) { set("fetch_device_name", v); }
    void set_fetch_several_devices(bool v) { set("fetch_several_devices", v); }
    int fetched_event_count() const { return get("fetched_event_count").toInt(); }
    void set_fetched_event_count(int n) { set("fetched_event_count", n); }
    int invalid_event_count() const { return get("invalid_event_count").toInt(); }
    void set_invalid_event_count(int n) { set("invalid_event_count", n); }
    void set_fetched_device_count(int n) { set("fetched_device_count", n); }
    void set_devices_busy(bool v) { set("devices_busy", v); }

    // The logic's answer to `fetch_next_device`: true when it started reading
    // the next queued recorder. Without a handler the answer is false.
    void set_fetch_next_device_handler(std::function<bool()> handler) { fetch_next_device_ = std::move(handler); }
    Q_INVOKABLE bool fetch_next_device();

    // Invokers of the root's show callbacks.
    void app_window_invoke_wifi_result(const QString& code);
    void app_window_invoke_erase_flash_result(const QString& code);
    void app_window_invoke_time_sync_result(const QString& code, const QString& device_label);
    void app_window_invoke_new_tag(const QString& tag, const QString& device_name);
    void app_window_invoke_firmware_update_failed(const QString& mac);
    void app_window_invoke_firmware_update_complete(const QString& mac);
    void app_window_invoke_alias_result(const QString& code, const QString& alias);
    // The fetch of the current recorder failed: the cause (a code of
    // fetch_failure_code) for the failure popup, then its callback.
    void app_window_invoke_events_fetch_failed(const char* cause);
    // Raises a root callback without arguments (the other show callbacks,
    // `events_ready`, `resume_tick_timer`); false when it does not exist.
    bool raise(const char* callback);

    // Recorder configuration callbacks of the device global.
    void ui_state_invoke_config_contrast(const QString& mac, int value);
    void ui_state_invoke_config_brightness(const QString& mac, int value);
    void ui_state_invoke_config_idle_brightness(const QString& mac, int value);
    void ui_state_invoke_config_idle(const QString& mac, bool value);
    void ui_state_invoke_config_icons(const QString& mac, bool value);
    void ui_state_invoke_config_undifferentiated(const QString& mac, bool value);
    void ui_state_invoke_config_last_event_reminder(const QString& mac, bool value);
    void ui_state_invoke_insert_mac(const QString& mac, int model, int connection);
    int ui_state_get_config_brightness() const;
    int ui_state_get_config_idle_brightness() const;
    bool ui_state_get_config_idle() const;
    // Read by the alias-save handler before it sends an alias.
    int ui_state_get_alias_state() const { return get("alias_state").toInt(); }
    void ui_state_set_alias_state(int v) { set("alias_state", v); }
    // Gates of the configuration sender: a for brightness, b for the
    // undifferentiated and last-event-reminder switches, c for the idle
    // brightness and for switching idle on. The logic writes them when a
    // recorder's configuration has been read.
    bool ui_state_get_config_gate_a() const { return get("config_gate_a").toBool(); }
    bool ui_state_get_config_gate_b() const { return get("config_gate_b").toBool(); }
    bool ui_state_get_config_gate_c() const { return get("config_gate_c").toBool(); }
    void ui_state_set_config_gates(bool a, bool b, bool c);

    // Asks the logic for the cards of a worker (event edit form).
    void events_state_invoke_get_tags_for_worker(const QString& worker);

    // The date range shared by the events and reports pages.
    globals::CalendarDate reports_filter_get_date_from() const;
    void reports_filter_set_date_from(const globals::CalendarDate& date);
    globals::CalendarDate reports_filter_get_date_to() const;
    void reports_filter_set_date_to(const globals::CalendarDate& date);
    // Event scheme of the shared filter: 0 none, 562 simple, 563 typed.
    int reports_filter_get_event_scheme() const;
    void reports_filter_set_event_scheme(int scheme);
    // The worker selection shared by the two pages: the offered workers, one
    // flag per worker (1 selected), the selected count and its summary text.
    globals::TextListModel* reports_filter_get_workers() const;
    globals::IntListModel* reports_filter_get_worker_flags() const;
    int reports_filter_get_selected_count() const;
    void reports_filter_set_selected_count(int count);
    void reports_filter_set_selection_text(const QString& text);

    // Event type labels in the current language.
    QString texts_get_lbl_event_start() const { return text("lbl_event_start"); }
    QString texts_get_lbl_event_stop() const { return text("lbl_event_stop"); }
    QString texts_get_lbl_event_break() const { return text("lbl_event_break"); }
    QString texts_get_lbl_event_remote() const { return text("lbl_event_remote"); }
    QString texts_get_lbl_event_na() const { return text("lbl_event_na"); }

    // The globals of this window, or null when it is gone.
    globals::SharedGlobals* globals() const;
    // The events global whose worker and card choice lists the database
    // results fill.
    globals::EventsState* choice_models_global() const;

Q_SIGNALS:
    // The root's callbacks towards the logic.
    void page_selected(int page);
    void page_change_done();
    void fetch_events_clicked();
    void register_events();
    void discover_devices();
    void close_without_update();
    void tick();

private:
    bool invoke(const char* callback, const QString& a);
    bool invoke(const char* callback, const QString& a, const QString& b);
    QString text(const char* key) const;

    QPointer<QObject> root_;
    std::function<bool()> fetch_next_device_;
    bool in_fetch_next_device_ = false;
};

}  // namespace vurnal::window
