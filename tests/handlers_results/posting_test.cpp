// Worker results reach the window only through the posting helper: in the
// order a worker posted them, on the UI thread, and never once the window is gone.
#include "../handlers/test_support.h"
#include "device/ui_post.h"
#include "handlers/usb_sink.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

TEST(Posting, ResultsOfOneWorkerRunInOrderOnTheUiThread) {
    Window w;
    auto sink = std::make_shared<GlobalsUsbSink>(w.model);
    device::UsbPoster poster(UiHandle(&w.root), sink);
    std::vector<int> seen;
    std::vector<QThread*> threads;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            poster.post([&, i](device::UsbUiSink&) {
                seen.push_back(i);
                threads.push_back(QThread::currentThread());
            });
        // The last progress result wins: it was posted last.
        poster.post([](device::UsbUiSink& s) { s.post_event_progress(5, 1); });
        poster.post([](device::UsbUiSink& s) { s.post_event_progress(7, 2); });
    });
    worker.join();
    ASSERT_TRUE(wait_until([&] { return seen.size() == 200 && w.root.fetched_event_count == 7; }));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(seen[i], i);
    for (QThread* t : threads) EXPECT_EQ(t, QCoreApplication::instance()->thread());
    EXPECT_EQ(w.root.invalid_event_count, 2);
}

TEST(Posting, ResultForAClosedWindowIsDropped) {
    ensure_app();
    auto root = std::make_unique<TestRoot>();
    bool ran = false;
    std::thread([&, handle = UiHandle(root.get())] {
        EXPECT_TRUE(post_to_ui(handle, [&](QObject&) { ran = true; }));
    }).join();
    root.reset();  // the window closes before the loop runs the closure
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
