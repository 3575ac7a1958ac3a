// The database worker's card and worker replies applied to TagsState and
// WorkersState: question data and counters, selections after a change.
#include "cards_support.h"
#include "events_state.h"
#include "handlers/db_sink.h"
#include "reports_state.h"

#include <gtest/gtest.h>

#include <climits>

namespace vurnal::handlers {
namespace {

using namespace testing;

class CardSink : public ::testing::Test {
protected:
    globals::TagsState& tags() { return *w.globals.tags_state(); }
    globals::WorkersState& workers() { return *w.globals.workers_state(); }

    static db::Worker worker(int64_t id, std::string first, std::string last, std::vector<std::string> cards = {}) {
        return db::Worker{id, std::move(first), std::move(last), "", "", std::move(cards)};
    }
    static db::TagEntry card(int64_t id, std::string token, std::optional<int64_t> worker_id = {},
                             std::optional<std::string> worker_name = {}) {
        return db::TagEntry{id, std::move(token), worker_id, std::move(worker_name)};
    }
    void refresh(std::vector<db::Worker> ws, std::vector<db::TagEntry> cards) {
        auto lists = std::make_shared<db::UiLists>();
        for (const auto& x : ws) lists->names.push_back(x.lastName.empty() ? x.firstName : x.firstName + " " + x.lastName);
        lists->workers = std::move(ws);
        lists->tags = std::move(cards);
        sink.refresh_lists(lists);
    }

    testing::Window w;
    GlobalsDbSink sink{&w.globals};
};

// Each question writes its texts before the counter moves, so a watcher of the
// counter reads the texts of the same question; equal questions count twice.
TEST_F(CardSink, QuestionsWriteTheirDataThenRaiseTheirCounter) {
    std::vector<std::string> seen;
    QObject::connect(&tags(), &globals::TagsState::reassign_seqChanged, [&] {
        seen.push_back(tags().reassign_tag().toStdString() + ">" + tags().reassign_worker().toStdString());
    });
    QObject::connect(&tags(), &globals::TagsState::delete_tag_seqChanged,
                     [&] { seen.push_back("delete?" + tags().delete_tag_token().toStdString()); });
    QObject::connect(&tags(), &globals::TagsState::delete_blocked_seqChanged, [&] { seen.push_back("blocked"); });

    sink.ask_tag_reassignment("AB01", "Anna Nowak");
    sink.ask_tag_reassignment("AB01", "Anna Nowak");
    sink.on_tag_delete_blocked_assigned("CD02");
    sink.on_tag_delete_blocked_events();
    sink.on_tag_delete_blocked_events();
    EXPECT_EQ(seen, (std::vector<std::string>{"AB01>Anna Nowak", "AB01>Anna Nowak", "delete?CD02", "blocked",
                                              "blocked"}));
    EXPECT_EQ(tags().reassign_seq(), 2);
    EXPECT_EQ(tags().delete_tag_seq(), 1);
    EXPECT_EQ(tags().delete_blocked_seq(), 2);

    // Counters wrap like 32-bit integers.
    tags().set_reassign_seq(INT_MAX);
    sink.ask_tag_reassignment("EF03", "Jan");
    EXPECT_EQ(tags().reassign_seq(), INT_MIN);
    workers().set_added_worker_seq(INT_MAX);
    sink.on_worker_added("Kowalski Jan");
    EXPECT_EQ(workers().added_worker_seq(), INT_MIN);
    EXPECT_EQ(workers().added_worker_name(), "Kowalski Jan");
}

TEST_F(CardSink, SavedCardIsSelectedWithItsWorkerAndDeletionClearsTheSelection) {
    refresh({worker(1, "Anna", "Nowak", {"00BB000002"}), worker(2, "Jan", "Kowalski", {"00AA000001"})},
            {card(1, "00AA000001", 2, "Jan Kowalski"), card(2, "00BB000002", 1, "Anna Nowak"), card(3, "00CC000003")});
    ASSERT_EQ(tags().tag_rows()->count(), 3);

    sink.on_tag_saved("00AA000001");
    EXPECT_EQ(tags().selected_tag_row(), 0);
    EXPECT_EQ(workers().selected_worker_row(), 1);
    // A card without a worker leaves the workers table's selection alone.
    sink.on_tag_saved("00CC000003");
    EXPECT_EQ(tags().selected_tag_row(), 2);
    EXPECT_EQ(workers().selected_worker_row(), 1);
    // A card the filter hides changes nothing.
    tags().set_tag_filter("anna");
    refresh({worker(1, "Anna", "Nowak", {"00BB000002"}), worker(2, "Jan", "Kowalski", {"00AA000001"})},
            {card(1, "00AA000001", 2, "Jan Kowalski"), card(2, "00BB000002", 1, "Anna Nowak"), card(3, "00CC000003")});
    sink.on_tag_saved("00BB000002");
    EXPECT_EQ(tags().selected_tag_row(), 0);
    EXPECT_EQ(workers().selected_worker_row(), 0);
    sink.on_tag_saved("00AA000001");
    EXPECT_EQ(tags().selected_tag_row(), 0);

    sink.on_tag_deleted();
    EXPECT_EQ(tags().selected_tag_row(), -1);
    EXPECT_EQ(workers().selected_worker_row(), 0);
    tags().set_selected_tag_row(0);
    sink.on_worker_deleted();
    EXPECT_EQ(tags().selected_tag_row(), -1);
    EXPECT_EQ(workers().selected_worker_row(), -1);
}

// A refresh that re-orders the rows keeps the selected worker and card
// selected, so an edit or delete confirmed later acts on what the user chose.
TEST_F(CardSink, RefreshKeepsTheSelectionOnItsWorkerAndCard) {
    refresh({worker(1, "Anna", "Nowak"), worker(2, "Jan", "Kowalski")},
            {card(1, "00AA000001", 2, "Jan Kowalski"), card(2, "00BB000002")});
    workers().set_selected_worker_row(1);  // Jan
    tags().set_selected_tag_row(1);        // 00BB000002

    refresh({worker(2, "Jan", "Kowalski"), worker(3, "Adam", "Adamski"), worker(1, "Anna", "Nowak")},
            {card(3, "0000000003", 3, "Adam Adamski"), card(1, "00AA000001", 2, "Jan Kowalski"), card(2, "00BB000002")});
    EXPECT_EQ(workers().selected_worker_row(), 0);
    EXPECT_EQ(tags().selected_tag_row(), 2);
    EXPECT_EQ(column_of(*workers().worker_rows(), "display_name").at(workers().selected_worker_row()), "Jan Kowalski");
    EXPECT_EQ(column_of(*tags().tag_rows(), "token").at(tags().selected_tag_row()), "00BB000002");

    // Gone from the list: no selection rather than a neighbour.
    refresh({worker(3, "Adam", "Adamski"), worker(1, "Anna", "Nowak")}, {card(3, "0000000003", 3, "Adam Adamski")});
    EXPECT_EQ(workers().selected_worker_row(), -1);
    EXPECT_EQ(tags().selected_tag_row(), -1);
}

TEST_F(CardSink, NameOrderReplyNamesTheFirstWorkerOnTheReportsPage) {
    sink.first_name_reply("Nowak Anna");
    EXPECT_EQ(w.globals.reports_state()->report_worker_name(), "Nowak Anna");
    EXPECT_EQ(w.globals.events_state()->selection_text(), "Nowak Anna");

    // A worker chosen (or restored at start) stays the one the page names.
    auto* ev = w.globals.events_state();
    ev->worker_names()->replace({"Nowak Anna", "Kowalski Jan"});
    ev->selected_workers()->replace({0, 1});
    w.globals.reports_state()->set_report_worker_name("Kowalski Jan");
    ev->set_selection_text("Kowalski Jan");
    sink.first_name_reply("Nowak Anna");
    EXPECT_EQ(w.globals.reports_state()->report_worker_name(), "Kowalski Jan");
    EXPECT_EQ(ev->selection_text(), "Kowalski Jan");
}

}  // namespace
}  // namespace vurnal::handlers
