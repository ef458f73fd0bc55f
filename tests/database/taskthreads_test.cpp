#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "database/taskthreads.h"

// The parts of a load work on what the caller holds on its stack: RunAll must not return, not
// even by throwing, while a part still runs.
TEST(TaskThreadsTest, RunAllReturnsOrThrowsOnlyOnceEveryPartHasEnded)
{
    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        CTaskThreads pool(threads);
        EXPECT_LE(pool.Count(), threads);
        constexpr unsigned kParts = 12;
        std::vector<std::atomic<int>> runs(kParts);
        std::atomic<unsigned> ended = 0;
        pool.RunAll(kParts, [&](unsigned part) {
            ++runs[part];
            ++ended;
        });
        for (unsigned part = 0; part < kParts; ++part)
            EXPECT_EQ(runs[part], 1) << part;

        ended = 0;
        try {
            pool.RunAll(kParts, [&](unsigned part) {
                if (part == 0)
                    throw std::runtime_error("part 0");
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++ended;
            });
            ADD_FAILURE() << "the failure of a part was not thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "part 0");
        }
        EXPECT_EQ(ended, kParts - 1);
    }
}

// Without threads, or where none could be started, a task runs at once on the caller.
TEST(TaskThreadsTest, WithoutThreadsATaskRunsAtOnceOnTheCaller)
{
    CTaskThreads pool(0);
    ASSERT_EQ(pool.Count(), 0u);
    std::thread::id ranOn;
    std::future<void> done = pool.Run([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    std::future<void> failed = pool.Run([] { throw std::runtime_error("failed"); });
    EXPECT_THROW(failed.get(), std::runtime_error);
}
