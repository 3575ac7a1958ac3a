/*
 * Exercises ReaderListener, which turns key events from a keyboard-emulating RFID reader into card
 * IDs. A test monotonic clock controls key timing, and a CardSink captures what reaches the UI.
 * The fixture builds the listener with shared reader state, a UI handle bound to a local QObject,
 * a callback that records which handles were sent for a format check, and the clock. Card reads
 * and tiles reach the sink through the Qt event queue, so tests drain it before looking at
 * results. Listening mode is set through free functions, so it is switched off before and after
 * each test.
 */
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <QObject>

#include <thread>

#include "device/time/reader_listener.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;

struct CardSink : ReaderUiSink {
    std::vector<std::string> cards;
    std::vector<std::optional<ReaderTile>> tiles;
    void apply_reader_tile(const std::optional<ReaderTile>& t) override { tiles.push_back(t); }
    void handle_card_read(const std::string& id) override { cards.push_back(id); }
    // Consent is granted at once, so a consent request never holds up a test.
    void request_reader_consent(std::shared_ptr<ReaderConsentAnswer> a) override { a->answer(true); }
};

class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A QCoreApplication must exist before anything is posted to the window.
        test::test_app();
        set_listening_mode(false);
    }
    void TearDown() override { set_listening_mode(false); }

    // Types the keys as presses, `gap` apart.
    void type(int64_t handle, std::initializer_list<uint16_t> codes, milliseconds gap = milliseconds(100)) {
        for (uint16_t c : codes) {
            // The clock moves before each press, so even the first key of a call comes `gap` after
            // whatever preceded it.
            clock->advance(gap);
            // Value 1 is a press and 0 a release; only presses add a character, as
            // RepeatsCountReleasesDoNot shows.
            listener.on_key(handle, c, 1);
            listener.on_key(handle, c, 0);
        }
    }
    std::vector<std::string> cards() {
        // Drains the UI queue first, because card reads reach the sink only once posted events
        // run.
        test::run_ui_queue();
        return sink->cards;
    }
    void attach_checked(int64_t handle) {
        listener.on_arrival(handle, "reader", false);
        // Arrival alone only requests the check; listening mode is switched on here so that keys
        // from the handle are read.
        set_listening_mode(true);  // the format check found it right
    }

    std::shared_ptr<TestMonotonicClock> clock = std::make_shared<TestMonotonicClock>();
    std::shared_ptr<ReaderState> state = std::make_shared<ReaderState>();
    std::shared_ptr<CardSink> sink = std::make_shared<CardSink>();
    QObject window;
    std::vector<int64_t> checks;
    // Declared last, so that the clock, state, sink, window and checks it refers to are built
    // before it.
    ReaderListener listener{state, ReaderUi{UiHandle(&window), sink}, [this](int64_t h) { checks.push_back(h); },
                            clock};
};

TEST_F(ListenerTest, TenKeysWithinASecondEachMakeAnUpperCaseCardId) {
    attach_checked(7);
    EXPECT_EQ(checks, std::vector<int64_t>{7});
    // A gap of exactly one second still counts as within the limit. Keypad digits read like
    // top-row digits, and letters come out upper case.
    type(7, {KEY_1, KEY_2, KEY_3, KEY_A, KEY_B, KEY_C, KEY_4, KEY_5, KEY_6, KEY_7}, seconds(1));
    type(7, {KEY_KP0, KEY_KP9, KEY_D, KEY_E, KEY_F, KEY_0, KEY_8, KEY_KP1, KEY_KP2, KEY_KP3});
    EXPECT_EQ(cards(), (std::vector<std::string>{"123ABC4567", "09DEF08123"}));
}

TEST_F(ListenerTest, PausesAndOtherKeysDiscardThePartialId) {
    attach_checked(7);
    type(7, {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5});
    // 1001 ms of silence after five keys exceeds the one-second limit, so "12345" is dropped and
    // the ten A's typed next with no gap form a fresh ID.
    clock->advance(milliseconds(1001));
    type(7, {KEY_A, KEY_A, KEY_A, KEY_A, KEY_A, KEY_A, KEY_A, KEY_A, KEY_A, KEY_A}, milliseconds(0));
    // KEY_G is not a hex digit and discards "12"; the next ten keys make an ID, and the trailing
    // ENTER adds nothing.
    type(7, {KEY_1, KEY_2, KEY_G, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0, KEY_0, KEY_1, KEY_ENTER});
    EXPECT_EQ(cards(), (std::vector<std::string>{"AAAAAAAAAA", "3456789001"}));
}

TEST_F(ListenerTest, RepeatsCountReleasesDoNot) {
    attach_checked(7);
    // One press plus eight repeats (value 2) give nine B's; the release adds none, and the C press
    // makes the tenth character.
    for (int i = 0; i < 9; ++i) listener.on_key(7, KEY_B, i == 0 ? 1 : 2);
    listener.on_key(7, KEY_B, 0);
    listener.on_key(7, KEY_C, 1);
    EXPECT_EQ(cards(), (std::vector<std::string>{"BBBBBBBBBC"}));
}

TEST_F(ListenerTest, OnlyTheTrackedAcceptedReaderIsHeard) {
    attach_checked(7);
    // an unannounced keyboard interleaved with the reader
    for (uint16_t c : {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0}) {
        // Presses from handle 99, which was never announced, neither count nor break the tracked
        // reader's sequence.
        listener.on_key(99, KEY_F, 1);
        listener.on_key(7, c, 1);
    }
    // a second reader is ignored while the first is tracked
    listener.on_arrival(8, "second reader", false);
    EXPECT_EQ(checks, std::vector<int64_t>{7});
    type(8, {KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1});
    EXPECT_EQ(cards(), (std::vector<std::string>{"1234567890"}));

    // Once the shared state is no longer accepted, the tracked reader's keys are dropped too, so
    // the count stays at one.
    state->accepted = false;  // the user declined the reconfiguration
    type(7, {KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1});
    EXPECT_EQ(cards().size(), 1u);
}

TEST_F(ListenerTest, NothingIsReadInLightModeAndRemovalDropsTheTile) {
    // An arrival with the last argument true reads no keys but still posts a tile whose id is the
    // handle, marked as connecting.
    listener.on_arrival(7, "reader", true);
    type(7, {KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1});
    EXPECT_TRUE(cards().empty());
    ASSERT_FALSE(sink->tiles.empty());
    ASSERT_TRUE(sink->tiles.back().has_value());
    EXPECT_EQ(sink->tiles.back()->id, "7");
    EXPECT_TRUE(sink->tiles.back()->connecting);

    set_listening_mode(true);
    // Removing an untracked handle leaves full listening on; removing the tracked one ends it and
    // posts an empty tile.
    listener.on_removal(8);  // not the tracked reader
    EXPECT_TRUE(listening_full());
    listener.on_removal(7);
    EXPECT_FALSE(listening_full());
    test::run_ui_queue();
    EXPECT_FALSE(sink->tiles.back().has_value());
    // With the tracked reader gone, a new arrival is sent for a check again.
    listener.on_arrival(8, "second reader", false);  // now it is taken
    EXPECT_EQ(checks, (std::vector<int64_t>{7, 8}));
}

TEST(ReaderCardLog, CardNumbersAreMasked) {
    test::LogCapture cap("keyboard_rfid");
    // Only the last four characters are logged, and the first six become asterisks. An ID with a
    // non-hex character logs nothing, so one line remains.
    rfid_card_read(ReaderUi{}, "12ab34cd56");
    EXPECT_TRUE(cap.contains("info|Czytnik RFID (klawiatura) odczytał kartę: ******cd56"));
    EXPECT_FALSE(cap.contains("12ab34"));
    rfid_card_read(ReaderUi{}, "12ab34cd5g");
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST(ReaderListenerStart, ListenerThatCannotStartLogsAnError) {
    test::test_app();
    test::LogCapture cap("keyboard_rfid");
    QObject window;
    // The path does not exist, so the listener cannot start. The test polls for up to five seconds
    // because the error line may arrive later from another thread.
    start_keyboard_rfid_listener(ReaderUi{UiHandle(&window), std::make_shared<CardSink>()}, {},
                                 "/nonexistent/vurnal-input");
    // The system's reason follows (its wording depends on the locale).
    const std::string line = "error|Czytnik RFID (klawiatura) nie wystartował: ";
    const auto end = steady_clock::now() + seconds(5);
    while (!cap.contains(line) && steady_clock::now() < end) std::this_thread::sleep_for(milliseconds(5));
    EXPECT_TRUE(cap.contains(line));
    // Exactly one line, so the failure is logged once.
    EXPECT_EQ(cap.lines().size(), 1u);
}

}  // namespace
}  // namespace vurnal::device
