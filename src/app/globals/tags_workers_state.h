#pragma once
// The tags page and the workers page: full and filtered rows, filters,
// selection, name lists, column widths and the dialog counters.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "global_base.h"
#include "list_models.h"
#include "property_macros.h"

namespace vurnal::globals {

class TagsState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(TagsState)

    VURNAL_RECORDS(all_tag_rows, tag_row_fields())
    VURNAL_RECORDS(tag_rows, tag_row_fields())
    VURNAL_PROPERTY(QString, tag_filter, {})
    VURNAL_PROPERTY(int, selected_tag_row, -1)
    VURNAL_MODEL(TextListModel, tag_names)
    VURNAL_MODEL(TextListModel, worker_choices)
    // The worker id of each entry of `worker_choices`; 0 for the two leading
    // entries, so that equal names still name one worker each.
    VURNAL_MODEL(IntListModel, worker_choice_ids)
    // The card the assign dialog shows and assigns.
    VURNAL_PROPERTY(QString, tag_to_assign, {})
    VURNAL_PROPERTY(int, delete_tag_seq, 0)
    VURNAL_PROPERTY(int, delete_blocked_seq, 0)
    VURNAL_PROPERTY(QString, delete_blocked_text, {})
    VURNAL_PROPERTY(int, reassign_seq, 0)
    VURNAL_PROPERTY(QString, reassign_tag, {})
    VURNAL_PROPERTY(QString, reassign_worker, {})
    // The card the delete confirmation acts on (set with `delete_tag_seq`).
    VURNAL_PROPERTY(QString, delete_tag_token, {})

public:
    explicit TagsState(QObject* parent) : GlobalBase(parent) {}

    // token, worker (display name, empty when none), has_events.
    static QList<QByteArray> tag_row_fields();

    // The reassignment question with every "{tag}" and "{worker}" filled in.
    Q_INVOKABLE QString reassign_question(const QString& tag, const QString& worker) const;

Q_SIGNALS:
    // Callbacks raised by the tags page; the program handles them.
    void add_tag(const QString& tag, const QString& worker);
    // `flag` is passed on as the caller gives it; the database does not read it.
    // `worker_id` names the chosen worker when it is known (0: by name).
    void assign_tag(const QString& tag, const QString& worker, bool flag, int worker_id = 0);
    void confirm_reassign(const QString& tag, const QString& worker);
    void delete_tag(const QString& tag);
    void filter_tags(const QString& filter);
    void check_and_delete_tag(const QString& tag);
    void sort_tags(int column, bool ascending);
    void unassign_tag(const QString& tag);
};

class WorkersState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(WorkersState)

    VURNAL_RECORDS(all_worker_rows, worker_row_fields())
    VURNAL_RECORDS(worker_rows, worker_row_fields())
    VURNAL_PROPERTY(QString, worker_filter, {})
    VURNAL_PROPERTY(int, selected_worker_row, -1)
    VURNAL_PROPERTY(double, name_column_width, 300.0)
    VURNAL_PROPERTY(double, second_column_width, 180.0)
    VURNAL_PROPERTY(double, third_column_width, 180.0)
    VURNAL_PROPERTY(int, added_worker_seq, 0)
    VURNAL_PROPERTY(QString, added_worker_name, {})
    // Each change opens the add-worker dialog.
    VURNAL_PROPERTY(int, add_worker_seq, 0)

public:
    explicit WorkersState(QObject* parent) : GlobalBase(parent) {}

    // id, first_name, last_name, position, department, display_name,
    // tags_text (tokens joined with "\n"), tag_lines.
    static QList<QByteArray> worker_row_fields();

Q_SIGNALS:
    // Callbacks raised by the workers page; the program handles them.
    void add_worker(const QString& first_name, const QString& last_name, const QString& position,
                    const QString& department);
    void delete_worker(int id, const QString& name);
    void edit_worker(int id, const QString& first_name, const QString& last_name, const QString& position,
                     const QString& department);
    void filter_workers(const QString& filter);
    void workers_width_changed(double width);
    void sort_workers(int column, bool ascending);
};

}  // namespace vurnal::globals
