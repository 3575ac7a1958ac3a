/*
 * Tests the reference time worker. It queries a reference time on start and reuses it for jobs
 * while it is under a minute old. It also queries on an hourly deadline, which a refresh pushes
 * back. CountingQuery hands out a UTC value one minute later on each call, so a changed `utc` in a
 * job shows that a new query ran. The last test runs the free worker function on a thread fed by a
 * channel.
 */
#include <gtest/gtest.h>

#include "device/time/reference_worker.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;

struct CountingQuery {
    std::shared_ptr<TestMonotonicClock> clock;
    int calls = 0;
    // Stamps each answer with the current test clock time, so the age of the reference counts from
    // the moment it was queried.
    ReferenceTime operator()() {
        ++calls;
        return ReferenceTime{clock->now(), UtcTime(make_utc(2025, 7, 14, 10, 0, 0)) + minutes(calls),
                             TimeSource::Ntp};
    }
};

TEST(ReferenceWorker, RefreshesBeforeJobsOnceTheReferenceIsAMinuteOld) {
    auto clock = std::make_shared<TestMonotonicClock>();
    auto query = std::make_shared<CountingQuery>(CountingQuery{clock});
    ReferenceTimeWorker worker([query] { return (*query)(); }, clock);
    worker.start();
    EXPECT_EQ(query->calls, 1);

    std::vector<ReferenceTime> seen;
    const TimeSyncTask task = [&](ReferenceTime r) { seen.push_back(r); };
    clock->advance(seconds(30));
    worker.run_job(task);
    EXPECT_EQ(query->calls, 1);
    clock->advance(seconds(29) + milliseconds(999));  // 59.999 s: still fresh
    worker.run_job(task);
    EXPECT_EQ(query->calls, 1);
    // At exactly 60 s the reference is stale, so this job triggers one query before it runs and
    // sees the newer UTC.
    clock->advance(milliseconds(1));
    worker.run_job(task);
    EXPECT_EQ(query->calls, 2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].utc, seen[1].utc);
    EXPECT_NE(seen[1].utc, seen[2].utc);
}

TEST(ReferenceWorker, HourlyQueryMovesWithARefreshBeforeAJob) {
    auto clock = std::make_shared<TestMonotonicClock>();
    auto query = std::make_shared<CountingQuery>(CountingQuery{clock});
    ReferenceTimeWorker worker([query] { return (*query)(); }, clock);
    worker.start();
    EXPECT_EQ(worker.wait_budget(), hours(1));
    clock->advance(minutes(30));
    worker.run_job([](ReferenceTime) {});  // refresh at minute 30
    // The refresh at minute 30 restarts the hourly budget, so the next timed query is due at
    // minute 90, not minute 60.
    EXPECT_EQ(worker.wait_budget(), hours(1));
    clock->advance(minutes(61));
    // Minute 91 is past that deadline, and the budget reads zero rather than negative.
    EXPECT_EQ(worker.wait_budget(), nanoseconds::zero());
    // The third query: one at start, one refresh before the job, and this one.
    worker.on_timeout();
    EXPECT_EQ(query->calls, 3);
}

TEST(ReferenceWorker, ThreadRunsJobsInOrderAndEndsWithTheLastSender) {
    auto clock = std::make_shared<TestMonotonicClock>();
    auto [tx, rx] = make_channel<TimeSyncTask>();
    std::vector<int> order;
    std::mutex m;
    // The jobs are queued before the thread starts, so the worker finds all three waiting.
    for (int i = 0; i < 3; ++i)
        tx.send([&, i](ReferenceTime) {
            std::lock_guard lock(m);
            order.push_back(i);
        });
    std::thread t(reference_time_worker, std::move(rx),
                  [clock] { return ReferenceTime{clock->now(), {}, TimeSource::Ntp}; }, clock);
    // Dropping the last sender lets the worker drain the queue and return, which is what lets join
    // finish.
    tx.reset();
    t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace vurnal::device
