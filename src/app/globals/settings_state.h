#pragma once
// The settings page: the settings file's values, database counts, import
// results and the settings callbacks.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "global_base.h"
#include "list_models.h"
#include "property_macros.h"

namespace vurnal::globals {

class SettingsState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(SettingsState)

    // Mirrored from the settings file.
    VURNAL_PROPERTY(int, auto_backup_mode, 1)
    // The USB sync choice: 0 = automatic (auto_sync_usb true), 1 = off.
    VURNAL_PROPERTY(int, auto_sync_usb, 0)
    VURNAL_PROPERTY(bool, auto_update, false)
    VURNAL_PROPERTY(bool, backup_before_import, true)
    VURNAL_PROPERTY(int, break_time, 0)
    VURNAL_PROPERTY(QString, company_addr, {})
    VURNAL_PROPERTY(QString, company_addr2, {})
    VURNAL_PROPERTY(QString, company_logo, {})
    VURNAL_PROPERTY(QString, company_name, {})
    VURNAL_PROPERTY(QString, company_tin, {})
    VURNAL_PROPERTY(bool, count_break, false)
    VURNAL_PROPERTY(bool, count_remote, false)
    VURNAL_PROPERTY(int, date_format, 0)
    VURNAL_PROPERTY(int, identifier_type, 0)
    VURNAL_PROPERTY(int, language_index, 0)
    VURNAL_MODEL(TextListModel, languages)
    VURNAL_PROPERTY(QString, language_code, QStringLiteral("pl"))
    VURNAL_PROPERTY(int, max_break_warning, 120)
    VURNAL_PROPERTY(int, min_break_time, 0)
    VURNAL_PROPERTY(int, name_order, 0)
    VURNAL_PROPERTY(int, pdf_margin_bottom, 10)
    VURNAL_PROPERTY(int, pdf_margin_left, 10)
    VURNAL_PROPERTY(int, pdf_margin_right, 10)
    VURNAL_PROPERTY(int, pdf_margin_top, 10)
    // The time sync choice: above 0 stores time_sync_mode 1, else 0.
    VURNAL_PROPERTY(int, time_sync_mode, 0)
    VURNAL_PROPERTY(int, ui_scale_percent, 100)
    VURNAL_PROPERTY(QString, work_time, {})

    // Database figures.
    VURNAL_PROPERTY(int, db_event_count, 0)
    VURNAL_PROPERTY(int, db_tag_count, 0)
    VURNAL_PROPERTY(int, db_worker_count, 0)
    VURNAL_PROPERTY(QString, last_event_text, {})

    // Import results (written by the database worker's import replies).
    VURNAL_PROPERTY(QString, import_db_message, {})
    // What the start could not read from the database.
    VURNAL_PROPERTY(QString, db_read_message, {})
    VURNAL_PROPERTY(int, import_db_events, 0)
    VURNAL_PROPERTY(int, import_db_tags, 0)
    VURNAL_PROPERTY(int, import_db_workers, 0)
    VURNAL_PROPERTY(QString, workers_import_text, {})
    // Added, a further count (unused, 0), read, skipped.
    VURNAL_PROPERTY(QVariantList, tags_import_counts, (QVariantList{0, 0, 0, 0}))
    VURNAL_PROPERTY(QVariantList, workers_import_counts, (QVariantList{0, 0, 0, 0}))

    // The file failure popup: what failed (0 database export, 1 anonymised
    // export, 2 workers export, 3 log export, 4 settings not saved) and why.
    VURNAL_PROPERTY(int, file_failure_kind, 0)
    VURNAL_PROPERTY(QString, file_failure_reason, {})

    VURNAL_PROPERTY(bool, export_choice, false)
    VURNAL_PROPERTY(bool, import_choice, true)
    // While set, the navigation other than the settings button is locked.
    VURNAL_PROPERTY(bool, margins_flag, false)

public:
    explicit SettingsState(QObject* parent) : GlobalBase(parent) {}

Q_SIGNALS:
    // Callbacks raised by the settings page; the program handles them.
    void export_db(bool anonymised);
    void export_logs();
    void export_workers();
    // Opens the database export popup.
    void settings_action_a();
    void import_db(bool keep_devices);
    void import_workers();
    void import_workers_old();
    void change_language(int index);
    // Open the database import popup, for an import (b) or for restoring a
    // backup (c); its confirm button raises import_db.
    void settings_action_b();
    void settings_action_c();
    void import_logo();
    // Raised after each edit of a settings field.
    void save_settings();
    void set_ui_scale(int percent);
    // Left, right, top and bottom margin of the PDF reports.
    void save_pdf_margins(int left, int right, int top, int bottom);
};

}  // namespace vurnal::globals
