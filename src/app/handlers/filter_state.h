#pragma once
// The filter shared by the events and reports pages: date ranges, report
// limits, the worker selection, table sorts, column widths, and the two
// list closures that keep the selection and the events table current.
// UI thread only.
#include "calendar_date.h"
#include "common/clock.h"
#include "db/records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::db {
struct UiLists;
}

namespace vurnal::globals {
class EventsState;
class IntListModel;
class RecordListModel;
class ReportsState;
class SettingsState;
class SharedGlobals;
}  // namespace vurnal::globals

namespace vurnal::handlers {

using globals::CalendarDate;

struct DateRange {
    CalendarDate from, to;
    bool operator==(const DateRange&) const = default;
};

int days_in_month(int month, int year);
DateRange month_range(int month, int year);
DateRange previous_month_range(const CalendarDate& today);
// 1 January 2000 to 31 December 2099.
DateRange full_range();

// Today's date on the local calendar (the UTC date when the local offset
// cannot be determined). Start-up presets the ranges with it as well.
CalendarDate local_date(TimePoint now);
// Today's date of the process clock.
CalendarDate local_today();

// The calendar date, or nullopt for a day, month or year that is not one.
std::optional<std::chrono::year_month_day> to_ymd(const CalendarDate& d);

struct ReportLimits {
    std::chrono::seconds max_work{86400};
    std::chrono::seconds min_rest{0};
    int64_t break_warning_minutes = 0;
};
// The limits of the settings form. The work limit reads `work_time` as the
// report engine does: whole hours followed by "h" (" 10h "); any other text,
// digits alone ("8") included, gives 24 hours.
ReportLimits report_limits(const globals::SettingsState& settings);

// A date picker's range as calendar dates: a day past the end of its month
// becomes the month's last day. The order of the two ends is left alone.
void fit_range_to_calendar(globals::EventsState& events);

// The names at the positions whose flag is 1 (an empty text past the names' end).
std::vector<std::string> selected_names(const QList<int>& flags, const QStringList& names);
// The flags of a callback argument: an IntListModel's rows, else nullopt.
std::optional<QList<int>> flags_of(const QVariant& value);
// The names of a callback argument: a TextListModel's rows or a list of
// texts, else nullopt.
std::optional<QStringList> names_of(const QVariant& value);
// Empty for none, the name for one, the `lbl_multi_workers` text for more.
QString selection_summary(const globals::SharedGlobals& g, const std::vector<std::string>& names);

// Column widths for the window width (logical pixels).
float reports_wide_column_width(float width);
struct EventColumnWidths {
    float wide = 300, medium = 200;
};
EventColumnWidths events_column_widths(float width);

// Stable sort of the rows by one field: texts in the interface language's
// order (`collated`), stamps by their bytes. `selected` is the selected row's
// index; it follows its row to the new place.
void sort_record_rows(globals::RecordListModel& rows, qsizetype key_field, bool ascending, int& selected,
                      bool collated = true);
// Stable sort of the rows by one text field in the interface language's order.
void sort_by_collated_field(QList<QVariantList>& rows, qsizetype field, bool ascending);
// Key field of a sort column of the reports table.
qsizetype report_sort_field(int column);
// Whether a sort column of the reports table holds texts (not stamps).
bool report_sort_collated(int column);
// The events table stably sorted by one column (0 worker, 1 card, 2 the
// stored time, 3 type, 4 source, anything else notes) by the UTF-8 bytes of
// its texts; the selected event stays selected.
void sort_event_table(globals::EventsState& events, int column, bool ascending);

// A signed decimal 64-bit id ("+42", "-7"); -1 for anything else.
int64_t parse_event_id(const QString& text);

struct RowTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// Year, month, day, hour and minute at bytes 0-3, 5-6, 8-9, 11-12, 14-15.
std::optional<RowTime> parse_row_time(const QString& date_time);

// The worker list of every database refresh: replaces the names and ids.
// The chosen workers stay chosen by worker (id, else name), not by position,
// also when workers were added or deleted; when a chosen worker is gone the
// saved selection is written again and the report table rebuilt. The first
// non-empty list, and each later one while the saved selection still waits
// to be applied, restores that selection instead (`setup_report_view`).
void apply_worker_list(globals::SharedGlobals& g, const QStringList& names, const QList<int>& ids);
// True while apply_worker_list runs: the selection it writes is the
// program's, not one the user made.
bool applying_worker_list();

// Rebuilds the events table from the posted events with the page's filters,
// then selects a waiting event or the previously selected event by its id.
// The table keeps the list and builds a row's texts when a view asks for it.
void refresh_event_rows(globals::SharedGlobals& g, std::shared_ptr<const std::vector<db::Event>> events);
void refresh_event_rows(globals::SharedGlobals& g, const std::vector<db::Event>& events);
// Both of the above for the lists of one database refresh: the worker list
// (ids by display name in the current name order), then the events table.
void apply_event_lists(globals::SharedGlobals& g, const db::UiLists& lists);
// Selects the row of a waiting event id (event_rows_text_a, then _b) and
// clears that id; nothing when the table does not list it.
void apply_pending_event_selection(globals::EventsState& events);

}  // namespace vurnal::handlers
