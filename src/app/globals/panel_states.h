#pragma once
// Small globals of single dialogs and panels: the firmware update popups of
// one recorder, the program's self-update and the newly read card dialog.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "global_base.h"
#include "list_models.h"
#include "property_macros.h"

namespace vurnal::device {
struct DeviceInfo;
}

namespace vurnal::globals {

class DevicePanel : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(DevicePanel)

    VURNAL_PROPERTY(bool, connected_flag_a, false)
    // Some connected recorder is downloading, writing or restarting for a
    // firmware update.
    VURNAL_PROPERTY(bool, connected_flag_b, false)
    // Some connected recorder's card offers a newer firmware.
    VURNAL_PROPERTY(bool, firmware_available_flag, false)
    VURNAL_PROPERTY(QString, firmware_device_mac, {})
    VURNAL_PROPERTY(QString, firmware_device_text, {})
    VURNAL_PROPERTY(bool, panel_open, true)
    VURNAL_PROPERTY(int, panel_open_seq, 0)
    VURNAL_PROPERTY(int, firmware_stage, 0)
    VURNAL_PROPERTY(QString, installed_version, {})
    VURNAL_PROPERTY(QString, firmware_text_a, {})
    VURNAL_PROPERTY(QString, firmware_text_b, {})
    VURNAL_PROPERTY(int, firmware_progress_a, 0)
    VURNAL_PROPERTY(int, firmware_progress_b, 0)

public:
    explicit DevicePanel(QObject* parent) : GlobalBase(parent) {}

    // Opens the popups for a recorder: writes the texts, sets `panel_open`
    // (true: firmware from the update service, false: from a file), zeroes the
    // stage and both progress values and counts `panel_open_seq` up.
    void open_firmware_panel(const QString& mac, const QString& device_text, const QString& text_a,
                             const QString& text_b, bool from_service = true);
    // Replaces an old MAC by the new one in the MAC and in the recorder text.
    void replace_device_mac(const QString& old_mac, const QString& new_mac);

Q_SIGNALS:
    // Raised by the device screens; the program opens the popups and sends
    // the firmware check.
    void check_firmware(const QString& mac);
};

class AppUpdateState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(AppUpdateState)

    VURNAL_PROPERTY(QString, current_version, QStringLiteral("0.1.0"))
    // The last successful check: a newer program exists, its version, release
    // notes (check_result_text), size in bytes, low 32 bits (check_result_number),
    // whether a check has succeeded at all (check_result_flag) and whether a
    // development build is offered (build_flag).
    VURNAL_PROPERTY(bool, update_available, false)
    VURNAL_PROPERTY(QString, available_version, {})
    // The development build was chosen; read by the download handler.
    VURNAL_PROPERTY(bool, use_debug_build, false)
    // The program download: progress in whole percent, finished and verified,
    // the last failure's message, running.
    VURNAL_PROPERTY(int, download_percent, 0)
    VURNAL_PROPERTY(bool, download_complete, false)
    VURNAL_PROPERTY(QString, failure_text, {})
    // The last check's failure message, or the note that no update service
    // is set; empty while a check runs or after a good one; server_flag is
    // true while a check runs.
    VURNAL_PROPERTY(QString, server_status_text, {})
    VURNAL_PROPERTY(bool, server_flag, false)
    // No update service is set (server_status_text then says so).
    VURNAL_PROPERTY(bool, update_service_missing, false)
    // Version choice: while set, the settings page's update button asks for
    // the build (release or development) before downloading; start-up
    // clears it and nothing sets it.
    VURNAL_PROPERTY(bool, update_flag_a, false)
    VURNAL_PROPERTY(bool, update_flag_b, false)
    VURNAL_PROPERTY(bool, download_running, false)
    VURNAL_PROPERTY(bool, build_flag, false)
    VURNAL_PROPERTY(bool, check_result_flag, false)
    VURNAL_PROPERTY(QString, check_result_text, {})
    VURNAL_PROPERTY(int, check_result_number, 0)
    VURNAL_PROPERTY(int, popup_choice_a, 0)
    VURNAL_PROPERTY(int, popup_choice_b, 0)

public:
    explicit AppUpdateState(QObject* parent) : GlobalBase(parent) {}

Q_SIGNALS:
    // The program-update buttons; the handlers send the update thread's commands.
    void install_app_update();
    void cancel_app_update();
    void check_app_update();
    void download_app_update();
};

class NewTagState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(NewTagState)

    // Fetched event rows waiting for registration, four texts each.
    VURNAL_RECORDS(new_tag_rows, new_tag_row_fields())
    VURNAL_PROPERTY(QString, new_tag_text, {})
    VURNAL_PROPERTY(QString, new_tag_worker, {})
    VURNAL_PROPERTY(bool, new_tag_flag, false)

public:
    explicit NewTagState(QObject* parent) : GlobalBase(parent) {}

    static QList<QByteArray> new_tag_row_fields();

Q_SIGNALS:
    // Raised by the new-card popup when it is finished.
    void new_tag_done();
    // The new-card popup registers `tag` for the worker the user chose: his
    // display name and his id from `TagsState.worker_choice_ids` (0 with an
    // empty name for a card without a worker).
    void add_tag(const QString& tag, const QString& worker, int worker_id);
};

}  // namespace vurnal::globals
