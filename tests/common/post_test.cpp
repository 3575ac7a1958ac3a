/*
 * Checks post_to_ui. A closure posted from another thread runs later, on the thread that processes
 * the Qt events. It is dropped when its target object is deleted before those events are
 * processed, and posting fails when there is nothing to post to.
 */
#include "common/post.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>

using namespace vurnal;

TEST(Post, RunsOnUiThreadOnlyWhileTargetLives) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    auto* window = new QObject;
    UiHandle ui(window);
    int ran = 0;
    std::thread::id ran_on;
    std::jthread worker([&] {
        EXPECT_TRUE(post_to_ui(ui, [&](QObject&) { ++ran; ran_on = std::this_thread::get_id(); }));
    });
    worker.join();
    // Nothing runs until this thread processes events, and the closure then runs here rather than
    // on the worker.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ran_on, std::this_thread::get_id());

    EXPECT_TRUE(post_to_ui(ui, [&](QObject&) { ++ran; }));
    // The post itself succeeded, but deleting the target first means the closure is skipped and
    // ran stays at 1.
    delete window;  // the window goes before the closure runs
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

TEST(Post, FailsWithoutEventLoop) {
    // A default UiHandle, with no QCoreApplication alive, makes the post fail at once.
    EXPECT_FALSE(post_to_ui(UiHandle(), [](QObject&) {}));
}
