/*
 * Helpers behind the events and reports filters: calendar arithmetic for the date shortcuts and
 * pickers, the settings' report limits, id and stamp parsing, column widths, and stable sorts that
 * rank one field and carry the selected row along. A database refresh goes through
 * apply_event_lists. It gives each display name an id, then keep_chosen_workers moves each chosen
 * worker's flag to his new position. A nesting counter lets applying_worker_list tell these writes
 * from the user's. refresh_event_rows then rebuilds the EventTable source from the page filters
 * and reselects by event id. sort_event_table reorders that same source.
 */
#include "filter_state.h"

#include "common/collation.h"

#include "common/process_values.h"
#include "db/rows.h"
#include "db/sink.h"
#include "db/text.h"
#include "db_sink_cards.h"
#include "device_rows.h"
#include "event_table.h"
#include "events_state.h"
#include "list_models.h"
#include "report/export_names.h"
#include "reports_state.h"
#include "settings_state.h"
#include "shared_globals.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <numeric>

namespace vurnal::handlers {
namespace {

using namespace std::chrono;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Reads a Qt property of the ui_texts object; a property it lacks gives an empty text.
std::string text_of(const globals::SharedGlobals& g, const char* key) {
    return g.ui_texts()->property(key).toString().toStdString();
}

// A signed decimal integer of the whole text: optional "+" or "-", then digits.
template <class T>
std::optional<T> parse_signed(std::string_view t) {
    // from_chars does not accept a leading "+", so it is stripped here. "+-4" is refused, since
    // from_chars would take the "-".
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') return std::nullopt;
    }
    if (t.empty() || t == "-") return std::nullopt;
    T v{};
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Trailing characters and out-of-range values both fail. Example: "12a" and "99999999999" as
    // an int give nullopt, while "+42" gives 42.
    if (ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

int days_in_month(int month, int year) {
    switch (month) {
    // Gregorian leap rule: 2024 and 2000 give 29, 1900 and 2023 give 28.
    case 2: return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    // Any month outside 1-12 also gets 31.
    default: return 31;
    }
}

DateRange month_range(int month, int year) { return {{1, month, year}, {days_in_month(month, year), month, year}}; }

DateRange previous_month_range(const CalendarDate& today) {
    // January, and any month below it, rolls back to December of the year before. Example:
    // 15/1/2025 gives 1/12/2024 to 31/12/2024.
    return today.month <= 1 ? month_range(12, today.year - 1) : month_range(today.month - 1, today.year);
}

DateRange full_range() { return {{1, 1, 2000}, {31, 12, 2099}}; }

CalendarDate local_date(TimePoint now) {
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    // tm_mon counts from 0 and tm_year from 1900. If localtime_r fails, the date comes from the
    // day count of the system clock.
    if (localtime_r(&t, &tm) != nullptr) return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
    const year_month_day ymd{floor<days>(now)};
    return {static_cast<int>(unsigned(ymd.day())), static_cast<int>(unsigned(ymd.month())), int(ymd.year())};
}

CalendarDate local_today() { return local_date(process_clock()->now()); }

std::optional<year_month_day> to_ymd(const CalendarDate& d) {
    // Years are bounded before year_month_day is built; ok() then refuses a day past its month's
    // end, e.g. 30/2/2024.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.year < -9999 || d.year > 9999) return std::nullopt;
    const year_month_day ymd{year(d.year), month(static_cast<unsigned>(d.month)), day(static_cast<unsigned>(d.day))};
    return ymd.ok() ? std::optional(ymd) : std::nullopt;
}

ReportLimits report_limits(const globals::SettingsState& s) {
    ReportLimits l;
    l.max_work = report::max_work_without_break_from_setting(s.work_time().toStdString());
    // min_break_time is in hours and is widened to 64 bits before scaling; 11 gives 39600 seconds.
    l.min_rest = seconds{int64_t{s.min_break_time()} * 3600};
    l.break_warning_minutes = s.max_break_warning();
    return l;
}

void fit_range_to_calendar(globals::EventsState& events) {
    const auto fitted = [](CalendarDate d) {
        // Only a valid month gets its day clamped: 31/4 becomes 30/4, 29/2/2023 becomes 28/2, and
        // day 0 becomes 1.
        if (d.month >= 1 && d.month <= 12) d.day = std::clamp(d.day, 1, days_in_month(d.month, d.year));
        return d;
    };
    events.set_start_date(fitted(events.start_date()));
    events.set_end_date(fitted(events.end_date()));
}

std::vector<std::string> selected_names(const QList<int>& flags, const QStringList& names) {
    std::vector<std::string> out;
    for (qsizetype i = 0; i < flags.size(); ++i)
        if (flags[i] == 1) out.push_back(i < names.size() ? names[i].toStdString() : std::string());
    return out;
}

std::optional<QList<int>> flags_of(const QVariant& value) {
    // qobject_cast yields null for a value holding no object or another model type.
    if (auto* m = qobject_cast<globals::IntListModel*>(value.value<QObject*>())) return m->rows();
    return std::nullopt;
}

std::optional<QStringList> names_of(const QVariant& value) {
    if (auto* m = qobject_cast<globals::TextListModel*>(value.value<QObject*>())) return m->rows();
    // Only true string or variant lists qualify; a lone string, which canConvert would also
    // accept, is refused.
    if (value.canConvert<QStringList>() && (value.typeId() == QMetaType::QStringList ||
                                            value.typeId() == QMetaType::QVariantList))
        return value.toStringList();
    return std::nullopt;
}

QString selection_summary(const globals::SharedGlobals& g, const std::vector<std::string>& names) {
    if (names.empty()) return {};
    if (names.size() == 1) return q(names.front());
    return g.ui_texts()->property("lbl_multi_workers").toString();
}

float reports_wide_column_width(float width) {
    // Grows one pixel per pixel beyond 1280 and stops at 450. Example: 1380 gives 400, and 1430 or
    // more gives 450.
    const float extra = std::max(width - 1280.0f, 0.0f);
    return std::min(300.0f + extra, 450.0f);
}

EventColumnWidths events_column_widths(float width) {
    const float extra = std::max(width - 1280.0f, 0.0f);
    // The first 100 extra pixels go half to each column; the next 100 go to the wide one. Example:
    // 1330 gives {325, 225}, and 1480 or more gives {450, 250}.
    const float a = std::min(extra, 100.0f) * 0.5f;
    const float b = std::min(std::max(extra - 100.0f, 0.0f), 100.0f);
    return {300.0f + a + b, 200.0f + a};
}

namespace {

// Ranks of one field of the rows: texts in the interface language's order,
// else by their UTF-8 bytes; equal texts share a rank.
std::vector<uint32_t> field_ranks(const QList<QVariantList>& rows, qsizetype field, bool collated) {
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(rows.size()));
    for (const auto& r : rows) texts.push_back(r.value(field).toString());
    if (collated) return collation_ranks(texts);
    std::vector<QByteArray> bytes;
    bytes.reserve(texts.size());
    for (const auto& t : texts) bytes.push_back(t.toUtf8());
    // Indices are stably sorted by bytes. A run of equal texts takes the position of its first
    // member, so ranks can skip. Example: "b","a","b" give ranks 1, 0, 1.
    std::vector<uint32_t> by(bytes.size());
    std::iota(by.begin(), by.end(), uint32_t{0});
    std::stable_sort(by.begin(), by.end(), [&](uint32_t x, uint32_t y) { return bytes[x] < bytes[y]; });
    std::vector<uint32_t> rank(by.size());
    for (uint32_t i = 0; i < by.size(); ++i)
        rank[by[i]] = (i > 0 && bytes[by[i]] == bytes[by[i - 1]]) ? rank[by[i - 1]] : i;
    return rank;
}

// The rows' stable order by one field.
std::vector<qsizetype> field_order(const QList<QVariantList>& rows, qsizetype field, bool ascending, bool collated) {
    const std::vector<uint32_t> rank = field_ranks(rows, field, collated);
    std::vector<qsizetype> order(rank.size());
    std::iota(order.begin(), order.end(), qsizetype{0});
    // Descending reverses the rank comparison. Rows with equal ranks keep their input order in
    // both directions, since the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const uint32_t kx = rank[static_cast<size_t>(x)], ky = rank[static_cast<size_t>(y)];
        return ascending ? kx < ky : ky < kx;
    });
    return order;
}

}  // namespace

void sort_by_collated_field(QList<QVariantList>& rows, qsizetype field, bool ascending) {
    const std::vector<qsizetype> order = field_order(rows, field, ascending, true);
    QList<QVariantList> sorted;
    sorted.reserve(rows.size());
    // The entries of rows are moved out, then rows is replaced as a whole.
    for (qsizetype from : order) sorted.append(std::move(rows[from]));
    rows = std::move(sorted);
}

void sort_record_rows(globals::RecordListModel& model, qsizetype key_field, bool ascending, int& selected,
                      bool collated) {
    QList<QVariantList> rows = model.rows();
    const qsizetype n = rows.size();
    const std::vector<qsizetype> order = field_order(rows, key_field, ascending, collated);
    QList<QVariantList> sorted;
    sorted.reserve(n);
    // A selected index that is no row's, such as -1, never matches and stays as it was.
    int moved = selected;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype from = order[static_cast<size_t>(i)];
        // Example: selected 0 with order {2, 0, 1} becomes 1, the new place of old row 0.
        if (from == selected) moved = static_cast<int>(i);
        sorted.append(std::move(rows[from]));
    }
    selected = moved;
    model.replace(std::move(sorted));
}

qsizetype report_sort_field(int column) {
    // The start and end columns sort by their year-first stamps.
    static const char* keys[] = {"name", "date", "key", "duration", "type", "notes"};
    const auto fields = globals::ReportsState::report_row_fields();
    // Columns 0-4 map to their keys; any other column sorts by notes. indexOf gives -1 when the
    // key is not among the row fields.
    return fields.indexOf(keys[column >= 0 && column <= 4 ? column : 5]);
}

// Columns 1-3 hold stamps and durations and sort by bytes.
bool report_sort_collated(int column) { return column == 0 || column >= 4; }

// Example: "abc" and "" give -1.
int64_t parse_event_id(const QString& text) { return parse_signed<int64_t>(text.toStdString()).value_or(-1); }

std::optional<RowTime> parse_row_time(const QString& date_time) {
    const QByteArray b = date_time.toUtf8();
    // The separators at bytes 4, 7, 10 and 13 are not checked, nor are the ranges. "2024-03-05
    // 08:30" gives {2024, 3, 5, 8, 30}.
    if (b.size() < 16) return std::nullopt;
    auto part = [&](qsizetype at, qsizetype len) {
        return parse_signed<int>(std::string_view(b.constData() + at, static_cast<size_t>(len)));
    };
    const auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2);
    if (!y || !mo || !d || !h || !mi) return std::nullopt;
    return RowTime{*y, *mo, *d, *h, *mi};
}

namespace {
// A depth rather than a flag, so a nested call made through the signals below keeps it raised
// until the outermost call returns.
int worker_list_depth = 0;  // UI thread only
}  // namespace

bool applying_worker_list() { return worker_list_depth > 0; }

namespace {

// The selection of a new worker list; true when a chosen worker left it.
bool keep_chosen_workers(globals::SharedGlobals& g, const QStringList& names, const QList<int>& ids) {
    // Raised for the whole function and lowered on every return.
    struct Applying {
        Applying() { ++worker_list_depth; }
        ~Applying() { --worker_list_depth; }
    } applying;
    auto* events = g.events_state();
    auto* reports = g.reports_state();
    const QStringList old_names = events->worker_names()->rows();
    const QList<int> old_ids = reports->worker_ids()->rows();
    const QList<int> old_flags = events->selected_workers()->rows();
    // The ids go first: the first list of names restores the saved selection
    // by id while its names are replaced; a later list does so while the saved
    // selection is still waiting.
    reports->worker_ids()->replace(ids);
    // Read before the names change: the view is not ready until a first list has set it up.
    const bool first_list = !reports->report_view_ready();
    events->worker_names()->replace(names);
    if (!first_list && !names.isEmpty() && !reports->worker_selection_restored())
        Q_EMIT reports->setup_report_view();
    // Here the replacements already rewrote the flags, so no loss is reported and
    // apply_worker_list neither saves nor rebuilds.
    if (events->selected_workers()->rows() != old_flags) return false;  // the restored selection stands
    if (names.isEmpty()) {
        // True only when someone had been chosen.
        const bool had_choice = old_flags.contains(1);
        events->selected_workers()->replace({});
        events->set_selected_worker_count(0);
        events->set_selection_text(QString());
        return had_choice;
    }

    // Each chosen worker keeps his flag wherever he now stands, also when
    // workers were added or deleted; one no longer listed is no longer chosen.
    QList<int> flags(names.size(), 0);
    std::vector<bool> taken(static_cast<size_t>(names.size()), false);
    for (qsizetype i = 0; i < old_flags.size(); ++i) {
        if (old_flags[i] != 1) continue;
        // A chosen worker without an id is matched by name, and only against new entries without
        // one. Example: old [Ann 7 chosen, Bob 9], new [Bob 9, Cid 3, Ann 7] gives flags [0, 0,
        // 1].
        const int id = old_ids.value(i, -1);
        const QString name = old_names.value(i);
        for (qsizetype j = 0; j < names.size(); ++j) {
            // Each new entry is taken once, so two chosen workers of one name keep two flags.
            if (taken[static_cast<size_t>(j)]) continue;
            const bool same = id >= 0 ? ids.value(j, -1) == id : ids.value(j, -1) < 0 && names[j] == name;
            if (!same) continue;
            taken[static_cast<size_t>(j)] = true;
            flags[j] = 1;
            break;
        }
    }
    std::vector<std::string> before = selected_names(old_flags, old_names);
    std::vector<std::string> after = selected_names(flags, names);
    QList<int> was(old_flags.size(), 0);
    // Flag values other than 1 are read as 0, so that a normalised but otherwise unchanged
    // selection writes nothing.
    for (qsizetype i = 0; i < old_flags.size(); ++i) was[i] = old_flags[i] == 1 ? 1 : 0;
    if (flags == was && before == after) return false;
    events->selected_workers()->replace(flags);
    events->set_selected_worker_count(static_cast<int>(after.size()));
    reports->set_report_worker_name(after.empty() ? QString() : q(after.front()));
    events->set_selection_text(selection_summary(g, after));
    // A chosen worker is lost only when fewer names remain chosen.
    return after.size() < before.size();
}

}  // namespace

void apply_worker_list(globals::SharedGlobals& g, const QStringList& names, const QList<int>& ids) {
    if (!keep_chosen_workers(g, names, ids)) return;
    // A chosen worker was deleted: the saved selection and the report follow
    // the page, so that the next start shows what the page shows now.
    Q_EMIT g.reports_state()->save_filters();
    Q_EMIT g.reports_state()->generate_report_table();
}

bool apply_pending_selection(globals::EventsState& events) {
    std::string a = events.event_rows_text_a().toStdString(), b = events.event_rows_text_b().toStdString();
    if (a.empty() && b.empty()) return false;
    // Ids are decimal texts: anything else names no event.
    const int64_t id_a = a.empty() ? -1 : parse_signed<int64_t>(a).value_or(-1);
    const int64_t id_b = b.empty() ? -1 : parse_signed<int64_t>(b).value_or(-1);
    const auto* model = events.event_rows();
    for (int i = 0, n = model->count(); i < n; ++i) {
        const int64_t id = model->event_id(i);
        if (id < 0) continue;
        // The first row matching either id wins, and only that id is cleared; the other keeps
        // waiting.
        if (id == id_a) {
            events.set_event_rows_text_a(QString());
        } else if (id == id_b) {
            events.set_event_rows_text_b(QString());
        } else {
            continue;
        }
        events.set_selected_event_row(i);
        return true;
    }
    return false;
}

// Drops whether a row was selected.
void apply_pending_event_selection(globals::EventsState& events) { apply_pending_selection(events); }

void refresh_event_rows(globals::SharedGlobals& g, std::shared_ptr<const std::vector<db::Event>> events) {
    auto* ev = g.events_state();
    db::EventFilter f;
    const CalendarDate from = ev->start_date(), to = ev->end_date();
    f.from_day = from.day, f.from_month = from.month, f.from_year = from.year;
    f.to_day = to.day, f.to_month = to.month, f.to_year = to.year;
    f.scheme = ev->device_type_code();
    f.kind_filter = ev->event_filter_index();
    // The chosen workers by their ids (parallel to the names), so that one of
    // two workers who share a name lists only his own events.
    const QStringList& names = ev->worker_names()->rows();
    const QList<int>& flags = ev->selected_workers()->rows();
    const QList<int>& ids = g.reports_state()->worker_ids()->rows();
    for (qsizetype i = 0; i < flags.size() && i < names.size(); ++i) {
        if (flags[i] == 0) continue;
        // Ids of 0 or below fall back to the name.
        if (const int id = ids.value(i, -1); id > 0) f.selected_worker_ids.push_back(id);
        else f.selected_workers.push_back(names[i].toStdString());
    }
    f.name_order = g.settings_state()->name_order();
    f.date_format = process_values().date_format.load();

    db::EventRowTexts texts;
    texts.event_na = text_of(g, "lbl_event_na");
    texts.event_start = text_of(g, "lbl_event_start");
    texts.event_stop = text_of(g, "lbl_event_stop");
    texts.event_break = text_of(g, "lbl_event_break");
    texts.event_remote = text_of(g, "lbl_event_remote");
    texts.added_manually = text_of(g, "lbl_added_manually");
    texts.deleted_manually = text_of(g, "lbl_deleted_manually");
    texts.invalid_event_date = text_of(g, "lbl_invalid_event_date");
    texts.missing_event_marker = text_of(g, "lbl_missing_event_marker");
    texts.model_display_name = [](int32_t model, int32_t connection) {
        return app::model_display_name(model, connection);
    };

    auto* model = ev->event_rows();
    // The previous source, when it is an EventTable, is handed to build together with the new
    // filter.
    const auto* previous = dynamic_cast<const EventTable*>(model->source().get());
    auto table = EventTable::build(std::move(events), std::move(f), std::move(texts), previous);
    // Read before the swap, because the row index refers to the old table.
    const int64_t selected_id = model->event_id(ev->selected_event_row());
    model->set_source(std::move(table));
    // A waiting selection takes precedence; without one, the old event is found again by its id.
    if (apply_pending_selection(*ev) || selected_id < 0) return;
    ev->set_selected_event_row(model->row_of_event(selected_id));
}

void refresh_event_rows(globals::SharedGlobals& g, const std::vector<db::Event>& events) {
    // Copies the events into a shared vector the table can keep.
    refresh_event_rows(g, std::make_shared<const std::vector<db::Event>>(events));
}

void sort_event_table(globals::EventsState& events, int column, bool ascending) {
    auto* model = events.event_rows();
    const int64_t selected_id = model->event_id(events.selected_event_row());
    // The table's source is the EventTable of the last refresh (none before the first).
    const auto* table = dynamic_cast<const EventTable*>(model->source().get());
    // Before the first refresh nothing is sorted.
    if (!table) return;
    static const db::EventSortColumn columns[] = {db::EventSortColumn::worker, db::EventSortColumn::tag,
                                                  db::EventSortColumn::time,   db::EventSortColumn::type,
                                                  db::EventSortColumn::origin};
    // Columns outside 0-4 sort by notes.
    model->set_source(table->sorted(column >= 0 && column <= 4 ? columns[column] : db::EventSortColumn::notes,
                                    ascending));
    if (selected_id >= 0) events.set_selected_event_row(model->row_of_event(selected_id));
}

void apply_event_lists(globals::SharedGlobals& g, const db::UiLists& lists) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(lists.names.size()));
    for (const auto& n : lists.names) names.append(q(n));
    // Workers who share a display name get one id each, so that each row of
    // the selection names one worker (reports go by these ids); -1 for a name
    // without a worker.
    QList<int> ids = worker_choice_ids(lists, g.settings_state()->name_order()).mid(2);
    // Ids of 0 or below become -1, which keep_chosen_workers matches by name.
    for (int& id : ids)
        if (id <= 0) id = -1;
    apply_worker_list(g, names, ids);
    // The events table is rebuilt only when the lists carry events.
    if (lists.events) refresh_event_rows(g, lists.events);
}

}  // namespace vurnal::handlers
