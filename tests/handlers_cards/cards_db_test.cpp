// The tags page's conversations with the real database worker: a card in use
// moves only after the user confirms, and a card is deleted only when nothing
// holds it. Every step is checked in the database file and in TagsState.
#include "app_paths.h"
#include "cards_support.h"
#include "db/schema.h"
#include "db/worker.h"
#include "handlers/db_sink.h"
#include "handlers/tags_handlers.h"
#include "handlers/workers_handlers.h"
#include "platform/documents.h"

#include "../handlers/db_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vurnal::handlers {
namespace {

using namespace testing;

class CardsDb : public ::testing::Test {
protected:
    CardsDb() {
        use_temp_home();
        documents = std::filesystem::path(*platform::documents_dir()) /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(db::db_path(documents).parent_path());
        std::filesystem::create_directories(*app::app_folder());
        sink->set_device_model(w.model);
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock});
        connect_worker_handlers(workers(), worker.sender);
        connect_tag_handlers(tags(), workers(), worker.sender);
    }
    ~CardsDb() override { (void)worker.sender.send(db::Shutdown{}); }

    globals::TagsState& tags() { return *w.globals.tags_state(); }
    globals::WorkersState& workers() { return *w.globals.workers_state(); }

    // Every command sent so far has been served and its results applied.
    void settle() {
        const int before = sink->count_replies;
        ASSERT_FALSE(worker.sender.send(db::RefreshListCounts{}));
        ASSERT_TRUE(wait_until([&] { return sink->count_replies > before; }));
    }

    // token -> first name of its worker ("-" for none), in token order.
    Rows cards() {
        return read_db(db::db_path(documents),
                       "SELECT c.token, COALESCE(w.first_name, '-') FROM cards c LEFT JOIN workers w "
                       "ON c.worker_id = w.id ORDER BY c.token")
            .value_or(Rows{});
    }

    QString selected_token() { return tags().tag_rows()->get(tags().selected_tag_row()).value("token").toString(); }
    QString selected_worker() {
        return workers().worker_rows()->get(workers().selected_worker_row()).value("display_name").toString();
    }

    testing::Window w;
    std::filesystem::path documents;
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(std::chrono::system_clock::time_point(std::chrono::seconds(1'781'000'000)));
    std::shared_ptr<CountingSink> sink = std::make_shared<CountingSink>(&w.globals);
    db::DbWorker worker;
};

TEST_F(CardsDb, CardInUseMovesOnlyAfterConfirmation) {
    Q_EMIT workers().add_worker("Jan", "Kowalski", "", "");
    Q_EMIT workers().add_worker("Anna", "Nowak", "", "");
    settle();
    Q_EMIT tags().add_tag("00ab12cd34", "Jan Kowalski");
    Q_EMIT tags().add_tag("00FF000001", "");
    settle();
    EXPECT_EQ(cards(), (Rows{{"00AB12CD34", "Jan"}, {"00FF000001", "-"}}));
    EXPECT_EQ(selected_token(), "00FF000001");  // the card added last

    Q_EMIT tags().assign_tag("00AB12CD34", "Anna Nowak", true);
    settle();
    EXPECT_EQ(tags().reassign_seq(), 1);
    EXPECT_EQ(tags().reassign_tag(), "00AB12CD34");
    EXPECT_EQ(tags().reassign_worker(), "Anna Nowak");
    EXPECT_EQ(tags().reassign_question(tags().reassign_tag(), tags().reassign_worker()),
              QStringLiteral("Czy przypisać znacznik 00AB12CD34 do Anna Nowak?"));
    EXPECT_EQ(cards(), (Rows{{"00AB12CD34", "Jan"}, {"00FF000001", "-"}}));

    // While the dialog is open the rows move; the confirmation names the card of the question.
    Q_EMIT tags().sort_tags(0, false);
    tags().set_selected_tag_row(0);
    Q_EMIT tags().confirm_reassign(tags().reassign_tag(), tags().reassign_worker());
    settle();
    EXPECT_EQ(cards(), (Rows{{"00AB12CD34", "Anna"}, {"00FF000001", "-"}}));
    EXPECT_EQ(selected_token(), "00AB12CD34");
    EXPECT_EQ(selected_worker(), "Anna Nowak");

    // A free card is assigned at once; unassigning never asks.
    Q_EMIT tags().assign_tag("00FF000001", "Jan Kowalski", true);
    Q_EMIT tags().unassign_tag("00AB12CD34");
    settle();
    EXPECT_EQ(tags().reassign_seq(), 1);
    EXPECT_EQ(cards(), (Rows{{"00AB12CD34", "-"}, {"00FF000001", "Jan"}}));
}

TEST_F(CardsDb, DeletionIsBlockedByEventsAndConfirmedForAssignedCards) {
    Q_EMIT workers().add_worker("Jan", "Kowalski", "", "");
    settle();
    Q_EMIT tags().add_tag("00EE000001", "");
    Q_EMIT tags().add_tag("00AA000002", "Jan Kowalski");
    Q_EMIT tags().add_tag("00FF000003", "");
    settle();
    ASSERT_FALSE(worker.sender.send(db::RegisterEvents{0, {{"2026-06-01T08:00:00Z", "Start", "RFID", "00EE000001"}}, "dev"}));
    settle();

    // Events hold the card, with or without a worker.
    Q_EMIT tags().check_and_delete_tag("00EE000001");
    settle();
    EXPECT_EQ(tags().delete_blocked_seq(), 1);
    EXPECT_EQ(tags().delete_tag_seq(), 0);

    // An assigned card asks first and goes only on the answer.
    Q_EMIT tags().check_and_delete_tag("00AA000002");
    settle();
    EXPECT_EQ(tags().delete_tag_seq(), 1);
    EXPECT_EQ(tags().delete_tag_token(), "00AA000002");
    EXPECT_EQ(cards().size(), 3u);
    Q_EMIT tags().delete_tag(tags().delete_tag_token());
    settle();
    EXPECT_EQ(cards(), (Rows{{"00EE000001", "-"}, {"00FF000003", "-"}}));

    // A free card without events goes at once, and nothing stays selected.
    tags().set_selected_tag_row(1);
    Q_EMIT tags().check_and_delete_tag("00FF000003");
    settle();
    EXPECT_EQ(cards(), (Rows{{"00EE000001", "-"}}));
    EXPECT_EQ(tags().delete_tag_seq(), 1);
    EXPECT_EQ(tags().delete_blocked_seq(), 1);
    EXPECT_EQ(tags().selected_tag_row(), -1);
}

}  // namespace
}  // namespace vurnal::handlers
