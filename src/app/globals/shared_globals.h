#pragma once
// The one object per main window that owns the fifteen UI globals, built
// once before the window's QML and kept for the window's whole life.
#include <QObject>
#include <QPointer>

#include <memory>

#include "device_state.h"
#include "events_state.h"
#include "panel_states.h"
#include "reader_consent.h"
#include "reports_state.h"
#include "settings_state.h"
#include "tags_workers_state.h"
#include "theme_globals.h"
#include "ui_texts.h"

namespace vurnal::globals {

class SharedGlobals : public QObject {
    Q_OBJECT

public:
    // Builds every global with its defaults, bindings and change handlers.
    // `root` is the main window (weakly held); it may be null in tests.
    explicit SharedGlobals(QObject* root = nullptr);
    ~SharedGlobals() override;

    // The instance QML's singletons hand out: the first SharedGlobals built
    // and still alive, or null.
    static SharedGlobals* current();
    // The globals reached from a main-window handle: the window itself when
    // it is a SharedGlobals, a SharedGlobals child of it, else current().
    static SharedGlobals* from(QObject& root);

    QObject* root() const { return root_.data(); }

    CompanyContact* company_contact() const { return company_contact_; }
    DeviceState* device_state() const { return device_state_; }
    ReportsState* reports_state() const { return reports_state_; }
    EventsState* events_state() const { return events_state_; }
    DevicePanel* device_panel() const { return device_panel_; }
    ReaderConsent* reader_consent() const { return reader_consent_; }
    SettingsState* settings_state() const { return settings_state_; }
    TagsState* tags_state() const { return tags_state_; }
    UiTexts* ui_texts() const { return ui_texts_; }
    AppUpdateState* app_update_state() const { return app_update_state_; }
    NewTagState* new_tag_state() const { return new_tag_state_; }
    WorkersState* workers_state() const { return workers_state_; }
    Theme* theme() const { return theme_; }
    ThemeMode* theme_mode() const { return theme_mode_; }
    StyleConstants* style_constants() const { return style_constants_; }

    // A recorder that changed its MAC address: the old MAC is replaced by the
    // new one in the device rows, the device MAC texts and the firmware panel.
    void replace_device_mac(const QString& old_mac, const QString& new_mac);

private:
    void install_change_handlers();

    CompanyContact* company_contact_;
    DeviceState* device_state_;
    ReportsState* reports_state_;
    EventsState* events_state_;
    DevicePanel* device_panel_;
    ReaderConsent* reader_consent_;
    SettingsState* settings_state_;
    TagsState* tags_state_;
    UiTexts* ui_texts_;
    AppUpdateState* app_update_state_;
    NewTagState* new_tag_state_;
    WorkersState* workers_state_;
    Theme* theme_;
    ThemeMode* theme_mode_;
    StyleConstants* style_constants_;
    QPointer<QObject> root_;
};

}  // namespace vurnal::globals
