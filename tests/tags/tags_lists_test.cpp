// The tags page's lists as the database's refresh turns into rows: the
// worker named as the worker lists name him, and one worker id per entry of
// the worker choice.
#include "db/sink.h"
#include "handlers/db_sink_cards.h"

#include <gtest/gtest.h>

#include <QString>

namespace vurnal::handlers {
namespace {

db::Worker worker(int64_t id, const char* first, const char* last, const char* position = "") {
    db::Worker w;
    w.id = id;
    w.firstName = first;
    w.lastName = last;
    w.position = position;
    return w;
}

db::TagEntry card(int64_t id, const char* token, std::optional<int64_t> worker_id, const char* stored_name = "") {
    db::TagEntry t;
    t.id = id;
    t.token = token;
    t.worker_id = worker_id;
    if (worker_id) t.worker_name = stored_name;
    return t;
}

db::UiLists lists() {
    db::UiLists l;
    l.workers = {worker(4, "Anna Maria", "Kowalska"), worker(7, "Jan", "Nowak", "Biuro"), worker(2, "Jan", "Nowak"),
                 worker(9, "Ewa", "")};
    l.tags = {card(1, "00AA000001", 4, "Anna Maria Kowalska"), card(2, "00AA000002", 9, "Ewa "),
              card(3, "00AA000003", std::nullopt)};
    db::Event e;
    e.temp_tag = "00AA000003";
    l.events = std::make_shared<const std::vector<db::Event>>(std::vector<db::Event>{e});
    return l;
}

TEST(TagsLists, CardRowsNameTheWorkerAsTheWorkerListsDo) {
    struct Case {
        int32_t order;
        QList<QVariantList> rows;
    };
    for (const auto& c : {Case{0, {{"00AA000001", "Anna Maria Kowalska", false}, {"00AA000002", "Ewa", false},
                                   {"00AA000003", "", true}}},
                          // Last name first: the whole last name, then every first name.
                          Case{1, {{"00AA000001", "Kowalska Anna Maria", false}, {"00AA000002", "Ewa", false},
                                   {"00AA000003", "", true}}}}) {
        EXPECT_EQ(card_rows(lists(), c.order), c.rows) << c.order;
    }
}

TEST(TagsLists, EveryChoiceNamesOneWorker) {
    db::UiLists l = lists();
    l.names = {"Anna Maria Kowalska", "Jan Nowak", "Jan Nowak", "Ewa", "Gone"};
    // The two leading entries, then equal names in ascending id; an unknown name 0.
    EXPECT_EQ(worker_choice_ids(l, 0), (QList<int>{0, 0, 4, 2, 7, 9, 0}));
    // Names still in the other order while a new name order is on its way.
    EXPECT_EQ(worker_choice_ids(l, 1), (QList<int>{0, 0, 4, 2, 7, 9, 0}));
    l.names = {"Nowak Jan", "Kowalska Anna Maria"};
    EXPECT_EQ(worker_choice_ids(l, 1), (QList<int>{0, 0, 2, 4}));
}

}  // namespace
}  // namespace vurnal::handlers
