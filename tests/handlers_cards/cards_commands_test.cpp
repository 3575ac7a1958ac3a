// The tags and workers pages' callbacks send exactly one database command
// each, read back from a real channel; the list callbacks rebuild the rows.
#include "cards_support.h"
#include "handlers/db_sink.h"
#include "handlers/tags_handlers.h"
#include "handlers/workers_handlers.h"

#include <gtest/gtest.h>

namespace vurnal::handlers {
namespace {

using globals::TagsState;
using globals::WorkersState;
using Lines = std::vector<std::string>;
using namespace testing;

// Fixture: every tag and worker callback is wired to one channel, and the test reads that channel
// back. The worker rows are seeded so that ids 9 and 10 share the name "Ewa Lis".
class CardCommands : public ::testing::Test {
protected:
    CardCommands() {
        // The sender is copied into the tag handlers before it is moved into the worker handlers.
        // Swapping those two calls would hand the tag handlers a moved-from sender.
        auto [tx, rx] = make_channel<db::DbCommand>();
        // The receiver is held in an optional so that a test can reset it and close the channel
        // while the senders still exist.
        this->rx.emplace(std::move(rx));
        connect_tag_handlers(tags(), workers(), tx);
        connect_worker_handlers(workers(), std::move(tx));
        workers().all_worker_rows()->replace({worker_row(7, "Jan", "Kowalski", "Spawacz", "Łódź"),
                                              worker_row(8, "Anna", "Nowak", "Biuro", "Kraków"),
                                              worker_row(9, "Ewa", "Lis"), worker_row(10, "Ewa", "Lis", "Inny")});
        // Builds the visible worker rows from the full list with an empty filter. The id lookups
        // in the callbacks read these rows.
        filter_worker_rows(workers(), {});
    }

    TagsState& tags() { return *w.globals.tags_state(); }
    WorkersState& workers() { return *w.globals.workers_state(); }
    // Takes every command queued since the last call. Each check therefore sees only the commands
    // sent after the previous drain.
    Lines sent() { return drain(*rx); }

    testing::Window w;
    std::optional<Receiver<db::DbCommand>> rx;
};

TEST_F(CardCommands, EachTagCallbackSendsItsCommand) {
    struct Case {
        const char* what;
        std::function<void(TagsState&)> act;
        Lines expected;
    };
    // Each case expects exactly one line. An unassign is sent as an AssignTag with no worker and
    // no id. The confirm case differs from assign only by confirmed=1.
    const Case cases[] = {
        {"add, token upper-cased, worker pinned by id",
         [](TagsState& t) { Q_EMIT t.add_tag("00ab12cd34", "Jan Kowalski"); },
         {"AddTag worker=\"Jan Kowalski\" token=00AB12CD34 id=7"}},
        {"add without a worker", [](TagsState& t) { Q_EMIT t.add_tag("000000000F", ""); },
         {"AddTag worker=none token=000000000F id=none"}},
        {"add for a name two workers share: no id, the database refuses to guess",
         [](TagsState& t) { Q_EMIT t.add_tag("1234567890", "Ewa Lis"); },
         {"AddTag worker=\"Ewa Lis\" token=1234567890 id=none"}},
        {"assign, unconfirmed", [](TagsState& t) { Q_EMIT t.assign_tag("AB01", "Anna Nowak", true); },
         {"AssignTag confirmed=0 worker=\"Anna Nowak\" token=AB01 id=8"}},
        {"unassign has no worker", [](TagsState& t) { Q_EMIT t.unassign_tag("AB01"); },
         {"AssignTag confirmed=0 worker=none token=AB01 id=none"}},
        {"confirm", [](TagsState& t) { Q_EMIT t.confirm_reassign("AB01", "Anna Nowak"); },
         {"AssignTag confirmed=1 worker=\"Anna Nowak\" token=AB01 id=8"}},
        {"check before delete", [](TagsState& t) { Q_EMIT t.check_and_delete_tag("AB01"); },
         {"CheckAndDeleteTag AB01"}},
        {"delete", [](TagsState& t) { Q_EMIT t.delete_tag("AB01"); }, {"DeleteTag AB01"}},
        {"no row selected: the empty token goes as it is", [](TagsState& t) { Q_EMIT t.check_and_delete_tag(""); },
         {"CheckAndDeleteTag "}},
    };
    // The queue is drained after each case, so a stray extra command would show up under the case
    // that sent it.
    for (const auto& c : cases) {
        c.act(tags());
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
}

// Card numbers reach the log masked, but for their last four characters.
TEST_F(CardCommands, InvalidCardNumbersAreSkippedAndLogged) {
    LogFile log;
    // The rejected tokens cover an all-zero number, nine and eleven characters, a leading space, a
    // non-hex letter and a non-ASCII letter.
    const char* invalid[] = {"0000000000", "123456789", "12345678901", " 123456789", "12345G7890", "ąbcdef1234"};
    for (const char* token : invalid) {
        Q_EMIT tags().add_tag(QString::fromUtf8(token), "Jan Kowalski");
        const std::string t(token);
        // The star count comes from the byte length of the std::string. For "123456789" that gives
        // five stars followed by "6789".
        EXPECT_TRUE(log.has("Skipping invalid token: " + std::string(t.size() - 4, '*') + t.substr(t.size() - 4) + "\n"))
            << token;
        // The full token must never appear anywhere in the log.
        EXPECT_FALSE(log.has(t)) << token;
    }
    // An empty token sends nothing, so the queue is still empty after all the invalid tokens.
    Q_EMIT tags().add_tag("", "Jan Kowalski");
    EXPECT_EQ(sent(), Lines{});
    // "0000000001" is accepted, so only the all-zero number is refused among ten-digit tokens. An
    // empty worker gives worker=none and id=none.
    Q_EMIT tags().add_tag("0000000001", "");
    EXPECT_EQ(sent(), Lines{"AddTag worker=none token=0000000001 id=none"});
    EXPECT_TRUE(log.has("Adding token: ******0001 assigned to \n"));
}

// The confirmation acts on the card and worker of the question, by the id the
// assignment named, whatever happened to the rows while the dialog was open.
TEST_F(CardCommands, ConfirmationNamesTheWorkerOfTheQuestion) {
    // The sink records the reassignment question in TagsState, as the database worker's reply
    // would.
    GlobalsDbSink sink(&w.globals);
    Q_EMIT tags().assign_tag("AB01", "Anna Nowak", true);
    sink.ask_tag_reassignment("AB01", "Anna Nowak");
    ASSERT_EQ(tags().reassign_seq(), 1);

    // Meanwhile a second "Anna Nowak" arrives and the rows are re-sorted.
    workers().all_worker_rows()->replace({worker_row(11, "Anna", "Nowak", "Nowa"), worker_row(8, "Anna", "Nowak")});
    Q_EMIT workers().sort_workers(1, false);
    // The queue is not drained before this point, so both the first assign and the confirmation
    // appear. Both name id 8, even though an id 11 "Anna Nowak" now comes first.
    Q_EMIT tags().confirm_reassign(tags().reassign_tag(), tags().reassign_worker());
    EXPECT_EQ(sent(), (Lines{"AssignTag confirmed=0 worker=\"Anna Nowak\" token=AB01 id=8",
                             "AssignTag confirmed=1 worker=\"Anna Nowak\" token=AB01 id=8"}));
}

TEST_F(CardCommands, FailedSendsWriteTheirOwnLines) {
    LogFile log;
    // With the receiver gone, every send fails and each callback logs its own error line instead
    // of a command.
    rx.reset();  // the database worker is gone
    Q_EMIT tags().add_tag("00AB12CD34", "");
    Q_EMIT tags().assign_tag("AB01", "Anna Nowak", true);
    Q_EMIT tags().unassign_tag("AB01");
    Q_EMIT tags().confirm_reassign("AB01", "Anna Nowak");
    Q_EMIT tags().check_and_delete_tag("AB01");
    Q_EMIT tags().delete_tag("AB01");
    Q_EMIT workers().add_worker("A", "B", "", "");
    Q_EMIT workers().edit_worker(7, "A", "B", "", "");
    Q_EMIT workers().delete_worker(7, "Jan Kowalski");
    // The confirmation's failure has its own English wording. Every other callback logs "Błąd
    // wysyłania" followed by its command name.
    for (const char* line : {"Błąd wysyłania AddTag: ", "Błąd wysyłania AssignTag: ", "Błąd wysyłania UnassignTag: ",
                             "RFID reassignment confirmation failed: ", "Błąd wysyłania CheckAndDeleteTag: ",
                             "Błąd wysyłania DeleteTag: ", "Błąd wysyłania AddWorker: ", "Błąd wysyłania EditWorker: ",
                             "Błąd wysyłania DeleteWorker: "})
        EXPECT_TRUE(log.has(std::string("[ERROR] ") + line + kChannelClosedText)) << line;
}

TEST_F(CardCommands, WorkerCommandsNameTheWorkerOfTheCapturedId) {
    LogFile log;
    // An add with all four fields empty is still sent, as "AddWorker |||".
    Q_EMIT workers().add_worker("", "", "", "");
    Q_EMIT workers().add_worker("Łucja", "Żak", "Spawaczka", "Łódź");
    // The page's rows move under the selection; the id still names Jan.
    Q_EMIT workers().sort_workers(0, true);
    Q_EMIT workers().edit_worker(7, "Jan", "Kowalski-Nowy", "Kierownik", "Gdańsk");
    // The old texts come from the row of id 7. Both edits therefore show Jan's stored fields on
    // the left, and the first edit has not changed those rows.
    Q_EMIT workers().edit_worker(7, "Jan", "Kowalski", "Spawacz", "Łódź");  // unchanged texts are sent too
    Q_EMIT workers().delete_worker(8, "Anna Nowak");
    // Id 999 matches no row, so no command is sent and no fifth line is expected.
    Q_EMIT workers().delete_worker(999, "Nikt");
    EXPECT_EQ(sent(), (Lines{"AddWorker |||", "AddWorker Łucja|Żak|Spawaczka|Łódź",
                             "EditWorker Jan|Kowalski|Spawacz|Łódź -> Jan|Kowalski-Nowy|Kierownik|Gdańsk",
                             "EditWorker Jan|Kowalski|Spawacz|Łódź -> Jan|Kowalski|Spawacz|Łódź",
                             "DeleteWorker Anna|Nowak|Biuro|Kraków"}));
    EXPECT_TRUE(log.has("Adding employee: Łucja Żak with Position: Spawaczka and Department: Łódź\n"));
    EXPECT_TRUE(log.has("Editing employee Jan Kowalski -> Jan Kowalski-Nowy with Position: Kierownik and "
                        "Department: Gdańsk\n"));
    EXPECT_TRUE(log.has("Deleting employee: Anna Nowak with Position: Biuro and Department: Kraków\n"));
}

// The filter matches token or worker text without regard to case, including Polish letters: "bb0"
// finds 00BB000002 and "ŁUCJA" finds Łucja. A kept selection follows its card, and a hidden card
// leaves -1.
TEST_F(CardCommands, TagFilterAndSortKeepTheSelectedCard) {
    tags().all_tag_rows()->replace({tag_row("00AA000001", "Jan Kowalski"), tag_row("00BB000002", "Anna Nowak"),
                                    tag_row("00CC000003"), tag_row("00DD000004", "Łucja Żak", true)});
    filter_tag_rows(tags(), {});
    const struct {
        const char* filter;
        QStringList tokens;
        int selected;
    } filters[] = {
        {"kow", {"00AA000001"}, -1},
        {"bb0", {"00BB000002"}, 0},
        {"ŁUCJA", {"00DD000004"}, -1},
        {"", {"00AA000001", "00BB000002", "00CC000003", "00DD000004"}, 1},
    };
    for (const auto& f : filters) {
        // Clearing the filter first puts Anna's card back at row 1 before each case selects it.
        Q_EMIT tags().filter_tags("");
        tags().set_selected_tag_row(1);  // Anna's card
        Q_EMIT tags().filter_tags(QString::fromUtf8(f.filter));
        EXPECT_EQ(column_of(*tags().tag_rows(), "token"), f.tokens) << f.filter;
        EXPECT_EQ(tags().selected_tag_row(), f.selected) << f.filter;
    }
    // filter_tags filters the rows without storing its text, so the stored filter is still empty.
    EXPECT_EQ(tags().tag_filter(), "");  // the page stores the filter itself

    tags().set_selected_tag_row(1);  // 00BB000002
    // Column 1 sorts by worker, and the card without a worker comes first. 00BB000002 stays
    // selected and ends up at row 1.
    Q_EMIT tags().sort_tags(1, true);
    EXPECT_EQ(column_of(*tags().tag_rows(), "worker"), (QStringList{"", "Anna Nowak", "Jan Kowalski", "Łucja Żak"}));
    EXPECT_EQ(tags().selected_tag_row(), 1);
    Q_EMIT tags().sort_tags(0, false);
    EXPECT_EQ(column_of(*tags().tag_rows(), "token"),
              (QStringList{"00DD000004", "00CC000003", "00BB000002", "00AA000001"}));
    EXPECT_EQ(tags().selected_tag_row(), 2);
    // has_events moves with its row: only 00DD000004 was created with events, and it now comes
    // first.
    EXPECT_EQ(column_of(*tags().tag_rows(), "has_events"), (QStringList{"true", "false", "false", "false"}));

    // The stored filter applies to a sort; a card the filter hides loses the selection.
    tags().set_tag_filter("a");
    // With the stored filter "a", only 00CC000003 drops out, since neither its token nor its empty
    // worker contains an "a". 00BB000002 is still selected at row 1.
    Q_EMIT tags().sort_tags(0, true);
    EXPECT_EQ(column_of(*tags().tag_rows(), "token"), (QStringList{"00AA000001", "00BB000002", "00DD000004"}));
    EXPECT_EQ(tags().selected_tag_row(), 1);
    tags().set_tag_filter("jan");
    Q_EMIT tags().sort_tags(0, true);
    EXPECT_EQ(tags().selected_tag_row(), -1);
}

// The rows differ in each column so that each sort key produces its own order. The selection
// follows Łukasz through every sort.
TEST_F(CardCommands, WorkerSortKeysAndSelection) {
    workers().all_worker_rows()->replace({worker_row(1, "adam", "", "b", "z", "02"),
                                          worker_row(2, "Zofia", "", "a", "y", "01"),
                                          worker_row(3, "Łukasz", "", "c", "x", "")});
    filter_worker_rows(workers(), {});
    workers().set_selected_worker_row(2);  // Łukasz
    const struct {
        int column;
        bool ascending;
        QStringList names;
        int selected;
    } cases[] = {
        {0, true, {"adam", "Łukasz", "Zofia"}, 1},  // Polish order: case aside, Ł after L
        {1, true, {"Zofia", "adam", "Łukasz"}, 2},
        {2, false, {"adam", "Zofia", "Łukasz"}, 2},
        {3, true, {"Łukasz", "Zofia", "adam"}, 0},
        {-1, false, {"adam", "Zofia", "Łukasz"}, 2},  // any other column: the card tokens
        {7, true, {"Łukasz", "Zofia", "adam"}, 0},
    };
    // Sorts run one after another on the same rows, so each expected selection is Łukasz's new
    // position.
    for (const auto& c : cases) {
        Q_EMIT workers().sort_workers(c.column, c.ascending);
        EXPECT_EQ(column_of(*workers().worker_rows(), "display_name"), c.names) << c.column;
        EXPECT_EQ(workers().selected_worker_row(), c.selected) << c.column;
    }
}

// Up to 1640 the extra width is split evenly: 1280 to 1460 adds 180, and the name and both other
// columns each grow by 60. After that the other two columns stay at 300, and the name takes all
// further width until it reaches 450 at 1670.
TEST_F(CardCommands, WorkerColumnWidths) {
    const struct {
        double width, name, other;
    } cases[] = {{1280, 300, 180}, {1460, 360, 240}, {1640, 420, 300}, {1655, 435, 300}, {1670, 450, 300}, {3000, 450, 300}};
    for (const auto& c : cases) {
        Q_EMIT workers().workers_width_changed(c.width);
        EXPECT_DOUBLE_EQ(workers().name_column_width(), c.name) << c.width;
        EXPECT_DOUBLE_EQ(workers().second_column_width(), c.other) << c.width;
        EXPECT_DOUBLE_EQ(workers().third_column_width(), c.other) << c.width;
    }
}

}  // namespace
}  // namespace vurnal::handlers
