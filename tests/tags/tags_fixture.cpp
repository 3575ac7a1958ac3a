/*
 * Stands in for the program side of the tags page in the Qt Quick tests. The constructor ties each
 * TagsState request to a lambda that records it. Filter and sort also run the program's own row
 * handlers, so the shown list really changes. The other requests are only recorded, and a test
 * answers them later through ask_reassign, ask_delete or report_blocked. The set_ methods publish
 * rows and choices into the shared state. The ask_ and report_ methods reach the dialogs through a
 * GlobalsDbSink built on the same globals. report_added_worker builds on the names and ids that
 * set_workers kept.
 */
#include "tags_fixture.h"

#include "handlers/db_sink.h"
#include "handlers/tags_handlers.h"
#include "shared_globals.h"

using vurnal::globals::TagsState;

// state_ is borrowed from the globals, while the sink is owned here and lives as long as the
// fixture.
TagsFixture::TagsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent)
    : QuickFixture(globals, QStringLiteral(TAGS_SHOT_DIR), parent),
      state_(globals->tags_state()),
      sink_(std::make_unique<vurnal::handlers::GlobalsDbSink>(globals)) {
    // Records the call first, then filters from all_tag_rows so that tag_rows holds what a real
    // filter would leave.
    connect(state_, &TagsState::filter_tags, this, [this](const QString& text) {
        record(QStringLiteral("filter_tags"), {text});
        vurnal::handlers::filter_tag_rows(*state_, text);
    });
    connect(state_, &TagsState::sort_tags, this, [this](int column, bool ascending) {
        record(QStringLiteral("sort_tags"), {column, ascending});
        vurnal::handlers::sort_tag_rows(*state_, column, ascending);
    });
    // The delete, unassign, assign and reassign requests get no answer here; a test checks the
    // record and answers itself if the case needs it.
    connect(state_, &TagsState::check_and_delete_tag, this,
            [this](const QString& t) { record(QStringLiteral("check_and_delete_tag"), {t}); });
    connect(state_, &TagsState::unassign_tag, this,
            [this](const QString& t) { record(QStringLiteral("unassign_tag"), {t}); });
    // All four arguments are kept, so a test can tell apart two workers with the same display name
    // by the id.
    connect(state_, &TagsState::assign_tag, this, [this](const QString& t, const QString& w, bool flag, int id) {
        record(QStringLiteral("assign_tag"), {t, w, flag, id});
    });
    connect(state_, &TagsState::confirm_reassign, this,
            [this](const QString& t, const QString& w) { record(QStringLiteral("confirm_reassign"), {t, w}); });
    connect(state_, &TagsState::delete_tag, this,
            [this](const QString& t) { record(QStringLiteral("delete_tag"), {t}); });
}

TagsFixture::~TagsFixture() = default;

// Each map becomes a row [token, worker, has_events]; a missing key gives an empty text or false.
void TagsFixture::set_cards(const QVariantList& cards) {
    QList<QVariantList> rows;
    for (const auto& v : cards) {
        const QVariantMap m = v.toMap();
        rows.append({m.value(QStringLiteral("token")).toString(), m.value(QStringLiteral("worker")).toString(),
                     m.value(QStringLiteral("has_events")).toBool()});
    }
    // The selection is cleared before the rows change, so an old index never points into the new
    // list.
    state_->set_selected_tag_row(-1);
    state_->all_tag_rows()->replace(rows);
    // Runs the filter again with the text already stored, so a filter typed earlier still holds
    // for the new cards.
    vurnal::handlers::filter_tag_rows(*state_, state_->tag_filter());
}

void TagsFixture::set_workers(const QStringList& names, const QVariantList& ids) {
    names_ = names;
    ids_.clear();
    // A missing id falls back to its position plus one: names {A, B, C} with ids {7} give 7, 2, 3.
    for (int i = 0; i < names.size(); ++i) ids_.append(i < ids.size() ? ids.at(i).toInt() : i + 1);
    const auto* texts = globals_->ui_texts();
    // The two leading zeros line up with the placeholder and add-new entries, so the name at
    // choice index i has its id at index i too (names[0] sits at index 2).
    state_->worker_choice_ids()->replace(QList<int>{0, 0} + ids_);
    state_->worker_choices()->replace(QStringList{texts->property("placeholder_choose_worker").toString(),
                                                  texts->property("lbl_add_new_worker").toString()} +
                                      names_);
}

void TagsFixture::ask_reassign(const QString& tag, const QString& worker) {
    // Hands the request to the program's sink as std::string, so the dialog opens the way it does
    // in the program.
    sink_->ask_tag_reassignment(tag.toStdString(), worker.toStdString());
}

void TagsFixture::ask_delete(const QString& tag) { sink_->on_tag_delete_blocked_assigned(tag.toStdString()); }

void TagsFixture::report_blocked() { sink_->on_tag_delete_blocked_events(); }

// The stored ids are copied into the QVariantList form that set_workers takes, and the new id goes
// last to match the appended name.
void TagsFixture::report_added_worker(const QString& name, int id) {
    QVariantList ids;
    for (int i : ids_) ids.append(i);
    ids.append(id);
    set_workers(names_ + QStringList{name}, ids);
    // Announced only after set_workers, so the name is already among the choices when the
    // announcement reaches the page.
    sink_->on_worker_added(name.toStdString());
}
