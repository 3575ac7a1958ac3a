/*
 * Checks the row builders behind the worker, tag and event lists. It covers display names and tag
 * line counts, event notes and struck-through labels, the event filter by date, scheme, worker and
 * kind, pending-row selection, and the helpers used when lists refresh. Two larger tests build a
 * 400-event list and compare fast paths against plain references. The indexed range search is
 * compared with a walk of the whole list. The column sort is compared with a stable sort of each
 * built row's shown text under a Polish collator.
 */
#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/collation.h"
#include "db/rows.h"
#include "db/text.h"

using namespace vurnal::db;

namespace {
// Builds an Event with defaults for model 563, worker "Jan Kowalski" with id 1 and type RFID, so
// each test names only the fields it varies. The tag is always set to "AB12" and may be
// overwritten afterwards.
Event ev(int64_t id, std::string when, std::string marker, std::string source, int32_t model = 563,
         std::string name = "Jan Kowalski", std::optional<int64_t> worker = 1, std::string type = "RFID") {
    Event e;
    e.id = id;
    e.dateTime = std::move(when);
    e.eventMarker = std::move(marker);
    e.eventSource = std::move(source);
    e.temp_device_model = model;
    e.temp_workerName = std::move(name);
    e.workerID = worker;
    e.eventType = std::move(type);
    e.temp_tag = "AB12";
    return e;
}
// Covers 1 to 31 October 2024 inclusive for the one worker ev uses by default. Events built with
// ev's defaults therefore pass the worker check, and only their date or other fields decide
// whether they are listed.
EventFilter oct_filter() {
    EventFilter f;
    f.from_day = 1, f.from_month = 10, f.from_year = 2024;
    f.to_day = 31, f.to_month = 10, f.to_year = 2024;
    f.selected_workers = {"Jan Kowalski"};
    return f;
}
}  // namespace

TEST(DbRows, WorkerAndTagRows) {
    std::vector<Worker> ws{{1, "Anna Maria", "Nowak", "", "", {"A", "B", "C"}}, {2, "Ola", "", "", "", {}}};
    // With name order 1 the last name leads, giving "Nowak Anna Maria". A worker without a last
    // name shows the first name alone. A worker with no tags still counts one tag line.
    auto rows = build_worker_rows(ws, 1);
    EXPECT_EQ(rows[0].display_name, "Nowak Anna Maria");
    EXPECT_EQ(rows[0].tags, "A\nB\nC");
    EXPECT_EQ(rows[0].tag_lines, 3);
    EXPECT_EQ(rows[1].display_name, "Ola");
    EXPECT_EQ(rows[1].tag_lines, 1);

    std::vector<TagEntry> tags{{1, "ab", 1, "Anna Maria Nowak"}, {2, "AB", std::nullopt, std::nullopt}};
    Event e;
    e.temp_tag = "AB";
    // The tag "ab" is reported not in use while "AB", the token the event carries, is, so the
    // in-use check tells letter case apart. A tag entry's stored full name is reordered at its
    // first blank ("Anna Maria Nowak" becomes "Maria Nowak Anna"), unlike the worker row.
    auto trows = build_tag_rows(tags, 1, {e});
    EXPECT_EQ(trows[0].worker_name, "Maria Nowak Anna");
    EXPECT_FALSE(trows[0].in_use);
    EXPECT_TRUE(trows[1].in_use);
    // The lower-case "nowak" matches the row shown as "Nowak Anna Maria", so the worker filter
    // ignores letter case.
    EXPECT_TRUE(worker_matches_filter("nowak", rows[0]));
    EXPECT_FALSE(worker_matches_filter("xyz", rows[0]));
}

TEST(DbRows, EventRowsLabelsAndRemarks) {
    auto deleted = ev(1, "2024-10-07T07:58:12Z", "Start", "DELETED");
    deleted.temp_device_alias = "Biuro";
    auto manual = ev(2, "2024-10-07 07:58", "NA", "APP");
    auto nomarker = ev(3, "2024-10-08T08:00:00Z", "", "USB");
    nomarker.temp_tag = "0000000000";
    EventRowTexts texts;
    // The callback wraps the model number, so the deleted event's origin reads "M563W (Biuro)":
    // the model name followed by the device alias in brackets.
    texts.model_display_name = [](int32_t m, int32_t) { return "M" + std::to_string(m) + "W"; };
    auto f = oct_filter();
    auto rows = build_event_rows({deleted, manual, nomarker}, f, texts);
    ASSERT_EQ(rows.size(), 3u);
    // A deleted event gets the deletion note, and both its origin and its type label are struck
    // through.
    EXPECT_EQ(rows[0].notes, "Usunięte ręcznie");
    EXPECT_EQ(rows[0].origin, strike_through("M563W (Biuro)"));
    EXPECT_EQ(rows[0].type_label, strike_through("Pocz./wznowienie pracy"));
    // An app event gets the manual-entry note joined by "; " to the invalid-date note. Its
    // malformed time is shown exactly as stored, and its origin is "--".
    EXPECT_EQ(rows[1].notes, "Dodane ręcznie; Nieprawidłowa data — pominięto w raportach");
    EXPECT_EQ(rows[1].display_datetime, "2024-10-07 07:58");
    EXPECT_EQ(rows[1].origin, "--");
    // The event with an empty marker gets an empty type label and a note saying it is left out of
    // reports. Its tag shows as "--".
    EXPECT_EQ(rows[2].tag, "--");
    EXPECT_EQ(rows[2].type_label, "");
    EXPECT_EQ(rows[2].notes, "Brak oznaczenia zdarzenia — pominięto w raportach");
}

TEST(DbRows, EventFilters) {
    EventRowTexts texts;
    auto in_range = ev(1, "2024-10-07T07:58:12Z", "NA", "USB", 572);
    auto out_of_range = ev(2, "2024-11-01T07:58:12Z", "NA", "USB", 572);
    auto typed = ev(3, "2024-10-07T08:00:00Z", "Start", "USB", 563);
    auto app_na = ev(4, "2024-10-07T09:00:00Z", "NA", "APP", -1);
    auto app_start = ev(5, "2024-10-07T10:00:00Z", "Start", "APP", -1);
    auto nobody = ev(6, "2024-10-07T11:00:00Z", "NA", "USB", 562, "", std::nullopt);
    auto power = ev(7, "2024-10-07T12:00:00Z", "", "USB", 562, "", std::nullopt, "PowerON");
    std::vector<Event> all{in_range, out_of_range, typed, app_na, app_start, nobody, power};
    // Concatenates the ids of the listed rows in order. Every id here is one digit, so "1345"
    // reads unambiguously.
    auto ids = [&](const EventFilter& f) {
        std::string s;
        for (auto& r : build_event_rows(all, f, texts)) s += r.id;
        return s;
    };
    auto f = oct_filter();
    // Id 2 falls in November. Ids 6 and 7 carry no worker name, so they fail the selected-worker
    // check.
    EXPECT_EQ(ids(f), "1345");
    f.scheme = 562;
    // Under scheme 562 only ids 1 and 4 stay, both marked NA, one from a model 572 device and one
    // from the app. Under 563 only ids 3 and 5 stay, both marked Start.
    EXPECT_EQ(ids(f), "14");
    f.scheme = 563;
    EXPECT_EQ(ids(f), "35");
    f.scheme = 0;
    f.selected_workers.clear();
    // With no worker selected only id 6, the event without a worker, is listed. The PowerON event
    // 7 is shown only once kind_filter is 1.
    EXPECT_EQ(ids(f), "6");
    f.kind_filter = 1;
    EXPECT_EQ(ids(f), "7");
    f.kind_filter = 2;
    f.from_month = 13;
    // A from-month of 13 is not a real date, and with it nothing is listed.
    EXPECT_EQ(ids(f), "");

    std::string p1 = "5", p2 = "3";
    auto rows = build_event_rows(all, oct_filter(), texts);
    // The rows read 1, 3, 4, 5 from the top, so "3" is met at index 1 before "5". That index is
    // returned, and only the pending id that matched is cleared.
    EXPECT_EQ(select_pending_row(rows, p1, p2), 1);  // "3" comes first from the top
    EXPECT_EQ(p1, "5");
    EXPECT_EQ(p2, "");
}

TEST(DbRows, ListRefreshHelpers) {
    std::vector<Worker> ws{{5, "Jan", "Kowalski", "A", "", {}}, {6, "Jan", "Kowalski", "B", "", {}}, {7, "Ola", "", "", "", {}}};
    // Two workers share the name "Jan Kowalski", and the first one, id 5, wins both times. An
    // unknown name maps to -1.
    EXPECT_EQ(worker_ids_for_names({"Jan Kowalski", "Jan Kowalski", "Ola", "Nikt"}, ws, 0), (std::vector<int32_t>{5, 5, 7, -1}));
    std::vector<int32_t> sel{0, 1, 0};
    // A selection whose size already matches is kept, and false is returned. A size change refills
    // the selection with zeros at the new size and returns true. An empty selection reports a
    // reset even at size 0.
    EXPECT_FALSE(keep_or_reset_selection(sel, 3));
    EXPECT_EQ(sel, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_TRUE(keep_or_reset_selection(sel, 4));
    EXPECT_EQ(sel, (std::vector<int32_t>{0, 0, 0, 0}));
    std::vector<int32_t> none;
    EXPECT_TRUE(keep_or_reset_selection(none, 0));

    Event a, b, c;
    a.dateTime = "2024-10-07T07:58:12Z";
    b.dateTime = "2024-10-08T07:00:00Z";
    // The newest time wins: b, on 8 October, is shown with its weekday label in date format 0. The
    // event c without a time is passed over. Given alone, c yields the placeholder text.
    EXPECT_EQ(last_event_text({a, b, c}, 0), "WT   08-10-2024   07:00");
    EXPECT_EQ(last_event_text({c}, 0), "\xE2\x80\x94");
}

namespace {
// Events of two workers over two years, newest first, with a few whose time
// text is not valid standing among them.
std::vector<Event> mixed_list() {
    std::vector<Event> out;
    const char* markers[] = {"Start", "Stop", "NA", "Break"};
    for (int i = 0; i < 400; ++i) {
        // The index runs backwards from d = 399 - i over 28-day months and 336-day years. For
        // example, i = 0 gives d = 399, day 1 + 7 = 8, month 1 + 14 % 12 = 3, year 2023 + 1, so
        // 2024-03-08. i = 399 gives 2023-01-01.
        const int day = 1 + (399 - i) % 28, month = 1 + ((399 - i) / 28) % 12, year = 2023 + (399 - i) / 336;
        char when[32];
        std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:00:00Z", year, month, day, 7 + i % 10);
        auto e = ev(1000 - i, when, markers[i % 4], i % 7 == 0 ? "APP" : "USB", i % 3 ? 563 : 562,
                    i % 2 ? "Jan Kowalski" : "Anna Maria Nowak", i % 2 ? 1 : 2);
        // Broken times begin with a letter, so the descending byte sort below places them ahead of
        // every valid time.
        if (i % 50 == 17) e.dateTime = "zła data " + std::to_string(i);
        if (i % 61 == 5) e.eventSource = "DELETED";
        out.push_back(std::move(e));
    }
    std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.dateTime > b.dateTime; });
    return out;
}
}  // namespace

// The index's stretch search lists exactly what a walk of the whole list does,
// for ranges inside, across and outside the list and with invalid times kept.
TEST(DbRows, RangeSearchMatchesAWalkOfTheList) {
    const auto list = mixed_list();
    const auto index = index_event_list(list);
    // Despite the broken times at the head of the list, the index still finds it newest-first and
    // records those entries as invalid.
    ASSERT_TRUE(index.newest_first);
    ASSERT_FALSE(index.invalid.empty());
    struct Range { int fd, fm, fy, td, tm, ty; };
    // The ranges are: one month, a span across a year end, a span wider than the data, a span
    // after the data, a from-date later than the to-date, and a negative from-year.
    const std::vector<Range> ranges = {{1, 3, 2023, 31, 3, 2023}, {15, 11, 2023, 10, 2, 2024}, {1, 1, 2000, 31, 12, 2099},
                                       {1, 1, 2030, 31, 12, 2031}, {10, 5, 2023, 9, 5, 2023},  {1, 1, -5, 1, 2, 2023}};
    for (const auto& r : ranges)
        for (int scheme : {0, 562, 563})
            for (auto workers : {std::vector<std::string>{}, std::vector<std::string>{"Nowak Anna Maria"}}) {
                EventFilter f;
                f.from_day = r.fd, f.from_month = r.fm, f.from_year = r.fy;
                f.to_day = r.td, f.to_month = r.tm, f.to_year = r.ty;
                f.scheme = scheme;
                f.name_order = 1;
                f.selected_workers = workers;
                // The indexed search must return exactly the positions the unindexed walk returns.
                EXPECT_EQ(select_event_rows(list, f, &index), select_event_rows(list, f))
                    << r.fy << "-" << r.fm << " scheme " << scheme;
            }

    // A list out of time order is walked whole.
    auto shuffled = list;
    // Swapping two entries breaks the descending time order, so the index must give up its
    // newest-first flag.
    std::swap(shuffled[3], shuffled[200]);
    EXPECT_FALSE(index_event_list(shuffled).newest_first);
}

// A sort orders by the texts the rows show, stably, deleted rows by their
// struck-through texts; the time column by the stored time.
TEST(DbRows, SortOrdersByTheShownTexts) {
    const auto list = mixed_list();
    EventFilter f;
    // This range spans the whole list, and both workers are selected, so nearly every event is
    // listed.
    f.from_year = 2000, f.to_year = 2099, f.to_month = 12, f.to_day = 31;
    f.kind_filter = 2;
    f.name_order = 1;
    f.selected_workers = {"Kowalski Jan", "Nowak Anna Maria"};
    EventRowTexts texts;
    texts.model_display_name = [](int32_t m, int32_t) { return "M" + std::to_string(m) + "W"; };
    const auto rows = select_event_rows(list, f);
    ASSERT_GT(rows.size(), 300u);
    const auto field = [](const EventRowData& d, EventSortColumn c) -> std::string {
        switch (c) {
        case EventSortColumn::worker: return d.worker;
        case EventSortColumn::tag: return d.tag;
        // The time column compares the stored time text, not the formatted display.
        case EventSortColumn::time: return d.raw_datetime;
        case EventSortColumn::type: return d.type_label;
        case EventSortColumn::origin: return d.origin;
        case EventSortColumn::notes: return d.notes;
        }
        return {};
    };
    for (auto column : {EventSortColumn::worker, EventSortColumn::tag, EventSortColumn::time, EventSortColumn::type,
                        EventSortColumn::origin, EventSortColumn::notes})
        for (bool ascending : {true, false}) {
            auto sorted = rows;
            sort_event_rows(list, sorted, column, ascending, f, texts);
            // The same order as a stable sort of the built rows' texts.
            std::vector<std::pair<std::string, uint32_t>> expected;
            // Each expected key is the text of the row built on its own, paired with its list
            // position.
            for (uint32_t i : rows) expected.emplace_back(field(build_event_row(list[i], f, texts), column), i);
            // Stamps by their bytes, texts in the interface language's order.
            const QCollator polish{QLocale(QStringLiteral("pl"))};
            const auto before = [&](const std::string& x, const std::string& y) {
                if (column == EventSortColumn::time) return x < y;
                const QString a = QString::fromStdString(x), b = QString::fromStdString(y);
                const int c = polish.compare(a, b);
                // Ties under the collator are broken by a plain QString comparison, so that
                // distinct texts never compare equal.
                return (c != 0 ? c : QString::compare(a, b)) < 0;
            };
            std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                // Descending order swaps the arguments instead of negating the result. Equal keys
                // therefore keep their original order both ways, as a stable sort must.
                return ascending ? before(a.first, b.first) : before(b.first, a.first);
            });
            std::vector<uint32_t> want;
            for (const auto& [key, i] : expected) want.push_back(i);
            EXPECT_EQ(sorted, want) << static_cast<int>(column) << (ascending ? " ascending" : " descending");
        }
}
