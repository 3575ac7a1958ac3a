/*
 * Tests of the database worker's worker and card commands. Before each test the fixture starts a
 * Harness and adds two workers. worker_of reads straight from the database the first name of the
 * worker that owns a card token, or 'none' when the card has no worker. The tests cover duplicate
 * adds, edits and name order; deleting a worker while keeping cards and recorder events; card
 * assignment with a reassign question; guarded card deletion; and display names shared by two
 * workers.
 */
#include <gtest/gtest.h>

#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;

class WorkerCommands : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override {
        h.start();
        h.run(AddWorker{"Jan", "Kowalski", "P", "D"});
        h.run(AddWorker{"Anna", "Nowak", "", ""});
    }
    std::string worker_of(const std::string& token) {
        // The LEFT JOIN keeps cards with no worker, and IFNULL turns the missing name into 'none'.
        return scalar(h.db(), "SELECT IFNULL(w.first_name, 'none') FROM cards c LEFT JOIN workers w ON c.worker_id = w.id WHERE c.token = '" + token + "'");
    }
};

TEST_F(WorkerCommands, AddEditDeleteWorkers) {
    EXPECT_TRUE(h.sink->has("on_worker_added:Jan Kowalski"));
    // Clearing the recorded calls means the next check sees only what the duplicate add posts.
    h.sink->calls.clear();
    // an equal worker is not added and not announced as added
    h.run(AddWorker{"Jan", "Kowalski", "P", "D"});
    EXPECT_FALSE(h.sink->has("on_worker_added:Jan Kowalski"));
    EXPECT_EQ(h.lists().workers.size(), 2u);

    h.run(EditWorker{"Jan", "Kowalski", "P", "D", "Jan", "Nowicki", "P", "D"});
    EXPECT_EQ(scalar(h.db(), "SELECT last_name FROM workers WHERE first_name = 'Jan'"), "Nowicki");
    // An edit whose new last name is empty leaves the stored last name as it was.
    h.run(EditWorker{"Jan", "Nowicki", "P", "D", "Jan", "", "P", "D"});
    EXPECT_EQ(scalar(h.db(), "SELECT last_name FROM workers WHERE first_name = 'Jan'"), "Nowicki");

    // Order 1 shows the last name before the first name, as both the posted first_name entry and
    // the names list show; the list is sorted by that shown text.
    h.run(SetNameOrder{1});
    // names come in the order of the names as shown
    EXPECT_TRUE(h.sink->has("first_name:Nowak Anna"));
    EXPECT_EQ(h.lists().names, (std::vector<std::string>{"Nowak Anna", "Nowicki Jan"}));
}

TEST_F(WorkerCommands, DeletingAWorkerKeepsCardsAndRecorderEvents) {
    h.run(AddTag{"Jan Kowalski", "AB01"});
    h.run(RegisterEvents{0, {{"2024-05-02T08:00:00Z", "Start", "RFID", "AB01"}}, "dev"});
    int64_t rec = std::stoll(scalar(h.db(), "SELECT id FROM events"));
    // Editing a recorder event stores a separate row, and the manual AddEvent adds another, which
    // is why the count reaches 3.
    h.run(EditEvent{rec, "Jan Kowalski", "AB01", "RFID", "2024-05-02T08:10:00Z", "Start"});
    h.run(AddEvent{"Stop", "Jan Kowalski", "AB01", "RFID", "2024-05-02T16:00:00Z"});
    ASSERT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events"), "3");
    h.run(DeleteWorker{"Jan", "Kowalski", "P", "D"});
    EXPECT_TRUE(h.sink->has("on_worker_deleted"));
    // The card survives the deletion and only loses its worker link.
    EXPECT_EQ(worker_of("AB01"), "none");
    // the worker's own entries go; the recorder event they corrected comes back
    EXPECT_EQ(column(h.db(), "SELECT event_source FROM events"), (std::vector<std::string>{"USB"}));
}

TEST_F(WorkerCommands, CardsAssignmentAndDeletion) {
    // One card with no worker, one for an existing worker, and one for an unknown name; the last
    // is stored without a worker, as worker_of shows.
    h.run(AddTag{std::nullopt, "FREE"});
    h.run(AddTag{"Jan Kowalski", "AB01"});
    h.run(AddTag{"Nikt", "AB02"});
    EXPECT_TRUE(h.sink->has("on_tag_saved:AB01"));
    EXPECT_EQ(worker_of("AB01"), "Jan");
    EXPECT_EQ(worker_of("AB02"), "none");

    // The sink records the worker's cards in the form worker_tags:<number>:<tokens>, with each
    // token ending in a semicolon.
    h.run(GetTagsForWorker{"Jan Kowalski"});
    EXPECT_TRUE(h.sink->has("worker_tags:0:AB01;"));

    // moving a card from one worker to another needs confirmation
    h.run(AssignTag{false, "Anna Nowak", "AB01"});
    EXPECT_TRUE(h.sink->has("ask_reassign:AB01,Anna Nowak"));
    EXPECT_EQ(worker_of("AB01"), "Jan");
    h.run(AssignTag{true, "Anna Nowak", "AB01"});
    EXPECT_EQ(worker_of("AB01"), "Anna");
    h.run(AssignTag{false, "Anna Nowak", "AB01"});  // already hers: no question
    // A count of one proves the second, already-owned assignment asked nothing.
    EXPECT_EQ(std::count(h.sink->calls.begin(), h.sink->calls.end(), "ask_reassign:AB01,Anna Nowak"), 1);
    // An empty worker unassigns the card without any question.
    h.run(AssignTag{false, std::nullopt, "AB01"});
    EXPECT_EQ(worker_of("AB01"), "none");

    // a card with events is never deleted; assigned cards are guarded
    h.run(RegisterEvents{0, {{"2024-05-02T08:00:00Z", "Start", "RFID", "AB02"}}, "dev"});
    h.run(AssignTag{false, "Anna Nowak", "AB02"});  // unassigned but with events: question
    EXPECT_TRUE(h.sink->has("ask_reassign:AB02,Anna Nowak"));
    // CheckAndDeleteTag only reports that the card is blocked. DeleteTag then leaves the event and
    // the card in place, and the card still has no worker.
    h.run(CheckAndDeleteTag{"AB02"});
    EXPECT_TRUE(h.sink->has("blocked_events"));
    h.run(DeleteTag{"AB02"});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM events"), "1");
    EXPECT_EQ(worker_of("AB02"), "none");
    // FREE is assigned first so that the check reports it as assigned. Since it has no events,
    // DeleteTag then removes it.
    h.run(AssignTag{true, "Jan Kowalski", "FREE"});
    h.run(CheckAndDeleteTag{"FREE"});
    EXPECT_TRUE(h.sink->has("blocked_assigned:FREE"));
    h.run(DeleteTag{"FREE"});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM cards WHERE token = 'FREE'"), "0");
}

TEST_F(WorkerCommands, SharedDisplayNameIsNotGuessed) {
    // A third worker with the same first and last name but another position makes the shown name
    // match two workers, so AddTag by name alone stores no card.
    h.run(AddWorker{"Jan", "Kowalski", "Magazyn", "D"});
    h.run(AddTag{"Jan Kowalski", "AB01"});
    EXPECT_EQ(scalar(h.db(), "SELECT COUNT(*) FROM cards"), "0");
    int64_t second = std::stoll(scalar(h.db(), "SELECT id FROM workers WHERE position = 'Magazyn'"));
    // Passing the intended worker's id as the third field settles which one gets the card, as the
    // joined position shows.
    h.run(AddTag{"Jan Kowalski", "AB01", second});
    EXPECT_EQ(scalar(h.db(), "SELECT w.position FROM cards c JOIN workers w ON c.worker_id = w.id"), "Magazyn");
}
