/*
 * Tests the reader consent handshake. post_reader_consent queues a channel sender for the UI loop,
 * where ReaderConsent raises request_seq to show the popup, and answer() sends 1 for yes or 0 for
 * no through that sender. Queued requests run only when the event loop is pumped. A newer request
 * drops an unanswered one, and a request aimed at an object already destroyed never reaches the
 * globals.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

#include "common/channel.h"
#include "shared_globals.h"
#include "test_app.h"

using namespace vurnal::globals;

namespace {

// Pumps the event loop once, so the requests queued by post_reader_consent reach ReaderConsent.
void run_queued() { QCoreApplication::processEvents(); }

}  // namespace

TEST(ReaderConsent, RequestShowsThePopupAndTheFirstAnswerIsSentOnce) {
    test::app();
    SharedGlobals g;
    ReaderConsent& consent = *g.reader_consent();
    auto [tx, rx] = vurnal::make_channel<uint8_t>();

    ASSERT_TRUE(post_reader_consent(vurnal::UiHandle(&g), std::move(tx)));
    EXPECT_EQ(consent.request_seq(), 0);  // runs on the UI loop, not at once
    run_queued();
    EXPECT_EQ(consent.request_seq(), 1);

    consent.answer(false);
    consent.answer(true);
    // false arrives as 0; the later true finds no sender left, so the next recv reports a closed
    // channel.
    EXPECT_EQ(rx.recv(), std::optional<uint8_t>(0));
    EXPECT_EQ(rx.recv(), std::nullopt);  // the sender went with the first answer
}

TEST(ReaderConsent, ANewRequestDropsTheUnansweredOneAndShowsAgain) {
    test::app();
    SharedGlobals g;
    ReaderConsent& consent = *g.reader_consent();
    auto [tx1, rx1] = vurnal::make_channel<uint8_t>();
    auto [tx2, rx2] = vurnal::make_channel<uint8_t>();

    post_reader_consent(vurnal::UiHandle(&g), std::move(tx1));
    post_reader_consent(vurnal::UiHandle(&g), std::move(tx2));
    run_queued();
    EXPECT_EQ(consent.request_seq(), 2);
    EXPECT_EQ(rx1.recv(), std::nullopt);  // dropped unanswered
    consent.answer(true);
    EXPECT_EQ(rx2.recv(), std::optional<uint8_t>(1));
}

TEST(ReaderConsent, RequestForAClosedWindowIsDiscarded) {
    test::app();
    SharedGlobals g;
    auto window = std::make_unique<QObject>();
    auto [tx, rx] = vurnal::make_channel<uint8_t>();
    post_reader_consent(vurnal::UiHandle(window.get()), std::move(tx));
    window.reset();
    run_queued();
    EXPECT_EQ(g.reader_consent()->request_seq(), 0);
    EXPECT_EQ(rx.recv(), std::nullopt);  // the listener is not left waiting
}
