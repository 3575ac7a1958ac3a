/*
 * Stands in for the program side of WorkersState by keeping its own list of worker maps in
 * workers_. Each signal from the state (filter, sort, width, add, edit, delete) is recorded,
 * changes that list and then republishes. publish turns every stored map into a row for
 * all_worker_rows. refilter copies the rows that match the current filter text into worker_rows,
 * the rows the page shows. Ids come from next_id_, which set_workers restarts at 1.
 */
#include "workers_fixture.h"

#include <algorithm>

#include "handlers/workers_handlers.h"
#include "shared_globals.h"

using vurnal::globals::WorkersState;

namespace {

QString text_of(const QVariantMap& m, const char* key) { return m.value(QLatin1String(key)).toString(); }

// An empty last name gives only the first name with no trailing space: first "X", last "" gives
// "X", while "X" and "Y" give "X Y".
QString display_name(const QVariantMap& w) {
    const QString first = text_of(w, "first_name"), last = text_of(w, "last_name");
    return last.isEmpty() ? first : first + QLatin1Char(' ') + last;
}

}  // namespace

WorkersFixture::WorkersFixture(vurnal::globals::SharedGlobals* globals, QObject* parent)
    : QuickFixture(globals, QStringLiteral(WORKERS_SHOT_DIR), parent), state_(globals->workers_state()) {
    connect(state_, &WorkersState::filter_workers, this, [this](const QString& text) {
        record(QStringLiteral("filter_workers"), {text});
        // The handler filters with the text it gets; the page stores it afterwards.
        const QString saved = state_->worker_filter();
        state_->set_worker_filter(text);
        refilter();
        state_->set_worker_filter(saved);
    });
    connect(state_, &WorkersState::sort_workers, this, [this](int column, bool ascending) {
        record(QStringLiteral("sort_workers"), {column, ascending});
        static const char* keys[] = {"display_name", "position", "department", "tags_text"};
        // Columns outside 0..3 are clamped, so a negative column sorts by display_name and a
        // larger one by tags_text.
        const char* key = keys[std::clamp(column, 0, 3)];
        auto rows = state_->all_worker_rows()->rows();
        const int at = static_cast<int>(WorkersState::worker_row_fields().indexOf(key));
        std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& b) {
            // Keys are compared as UTF-8 bytes, so the order is by byte value ("Z" sorts before
            // "a"). stable_sort keeps rows with equal keys in their previous order.
            const QByteArray ka = a.value(at).toString().toUtf8(), kb = b.value(at).toString().toUtf8();
            return ascending ? ka < kb : kb < ka;
        });
        // Keep the stored order in step so later refreshes show the sort.
        QList<QVariantMap> sorted;
        // workers_ is rebuilt in the sorted row order by matching the id in each row's first
        // column. Later publish calls then produce the same order.
        for (const auto& r : rows)
            for (const auto& w : workers_)
                if (w.value(QStringLiteral("id")) == r.value(0)) sorted.append(w);
        workers_ = sorted;
        state_->all_worker_rows()->replace(rows);
        refilter();
    });
    connect(state_, &WorkersState::workers_width_changed, this, [this](double width) {
        // Before start-up has connected its handlers nobody hears the width.
        if (!widths_connected_) return;
        record(QStringLiteral("workers_width_changed"), {width});
        vurnal::handlers::set_worker_column_widths(*state_, width);
    });
    connect(state_, &WorkersState::add_worker, this,
            [this](const QString& first, const QString& last, const QString& position, const QString& department) {
                record(QStringLiteral("add_worker"), {first, last, position, department});
                // The new worker takes the next id and an empty tag list, so its row shows no tags
                // and a tag count of 1.
                workers_.append({{"id", next_id_++},
                                 {"first_name", first},
                                 {"last_name", last},
                                 {"position", position},
                                 {"department", department},
                                 {"tags", QStringList{}}});
                publish();
            });
    connect(state_, &WorkersState::edit_worker, this,
            [this](int id, const QString& first, const QString& last, const QString& position,
                   const QString& department) {
                record(QStringLiteral("edit_worker"), {id, first, last, position, department});
                // Every stored map with the id is updated. An unknown id changes nothing, but the
                // rows are still republished.
                for (auto& w : workers_) {
                    if (w.value(QStringLiteral("id")).toInt() != id) continue;
                    w[QStringLiteral("first_name")] = first;
                    w[QStringLiteral("last_name")] = last;
                    w[QStringLiteral("position")] = position;
                    w[QStringLiteral("department")] = department;
                }
                publish();
            });
    connect(state_, &WorkersState::delete_worker, this, [this](int id, const QString& name) {
        record(QStringLiteral("delete_worker"), {id, name});
        // All maps with the id are removed. The name is only recorded, never used to match.
        workers_.removeIf([id](const QVariantMap& w) { return w.value(QStringLiteral("id")).toInt() == id; });
        publish();
    });
}

void WorkersFixture::set_workers(const QVariantList& workers) {
    workers_.clear();
    next_id_ = 1;
    // Any id in the input is overwritten, and workers are renumbered from 1 in the order given.
    for (const auto& v : workers) {
        QVariantMap w = v.toMap();
        w[QStringLiteral("id")] = next_id_++;
        workers_.append(w);
    }
    // The filter and selection are cleared before publishing, so every new worker is shown and no
    // old row index stays selected.
    state_->set_worker_filter(QString());
    state_->set_selected_worker_row(-1);
    publish();
}

void WorkersFixture::set_widths_connected(bool connected) { widths_connected_ = connected; }

QVariantMap WorkersFixture::stored(int id) const {
    for (const auto& w : workers_)
        if (w.value(QStringLiteral("id")).toInt() == id) return w;
    return {};
}

// The positions here must agree with worker_row_fields, because the sort and refilter find columns
// by name through that list. The tag count is never below 1: no tags give "" and 1, and three tags
// give three newline-joined lines and 3.
QVariantList WorkersFixture::row_of(const QVariantMap& w) const {
    const QStringList tags = w.value(QStringLiteral("tags")).toStringList();
    return {w.value(QStringLiteral("id")),
            text_of(w, "first_name"),
            text_of(w, "last_name"),
            text_of(w, "position"),
            text_of(w, "department"),
            display_name(w),
            tags.join(QLatin1Char('\n')),
            std::max<int>(1, static_cast<int>(tags.size()))};
}

void WorkersFixture::publish() {
    QList<QVariantList> rows;
    for (const auto& w : workers_) rows.append(row_of(w));
    // The full list is replaced first, because refilter reads it back to build the shown rows.
    state_->all_worker_rows()->replace(rows);
    refilter();
}

void WorkersFixture::refilter() {
    // Matching is a case-insensitive substring test. An empty filter matches every row, since any
    // string contains the empty string.
    const QString needle = state_->worker_filter().toLower();
    const auto fields = WorkersState::worker_row_fields();
    // First and last names are found through the display name. The other columns searched are
    // position, department and the tag text.
    const QList<int> searched = {static_cast<int>(fields.indexOf("display_name")),
                                 static_cast<int>(fields.indexOf("position")),
                                 static_cast<int>(fields.indexOf("department")),
                                 static_cast<int>(fields.indexOf("tags_text"))};
    QList<QVariantList> shown;
    for (const auto& r : state_->all_worker_rows()->rows()) {
        const bool pass = std::any_of(searched.begin(), searched.end(),
                                      [&](int i) { return r.value(i).toString().toLower().contains(needle); });
        if (pass) shown.append(r);
    }
    state_->worker_rows()->replace(shown);
}
