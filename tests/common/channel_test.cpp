/*
 * Checks the multi-sender channel. Values arrive in send order, and recv ends once every Sender is
 * gone. send hands the value back when the receiver has been dropped, and recv_for times out while
 * senders are still alive.
 */
#include "common/channel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace vurnal;

TEST(Channel, DeliversInOrderAndEndsWhenLastSenderGoes) {
    auto [tx, rx] = make_channel<int>();
    std::vector<int> got;
    std::jthread consumer([&rx = rx, &got] {
        while (auto v = rx.recv()) got.push_back(*v);
    });
    {
        // Sends alternate between two senders of one channel. The consumer's loop ends only after
        // both tx.reset() and the destruction of tx2.
        Sender<int> tx2 = tx;
        for (int i = 0; i < 1000; ++i) EXPECT_FALSE((i % 2 ? tx : tx2).send(i).has_value());
        tx.reset();
    }  // tx2 gone: the consumer drains and stops
    consumer.join();
    ASSERT_EQ(got.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(got[i], i);
}

TEST(Channel, SendFailsAndReturnsValueWhenReceiverGone) {
    auto pair = make_channel<std::string>();
    Sender<std::string> tx = pair.first;
    { auto dropped = std::move(pair.second); }
    // With the receiver dropped, send fails and returns the unsent value, so the caller still
    // holds it.
    auto back = tx.send("cmd");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, "cmd");
}

TEST(Channel, RecvForTimesOutWhileSendersLive) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_FALSE(rx.recv_for(std::chrono::milliseconds(10)).has_value());
    EXPECT_FALSE(rx.disconnected());
    tx.reset();
    // disconnected turns true as soon as the last sender resets, without any recv being pending.
    EXPECT_TRUE(rx.disconnected());
}
