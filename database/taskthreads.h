#pragma once
// Threads that run the tasks handed to them, oldest first; without threads each task runs at once.
// Tasks not begun when the threads are destroyed are dropped.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

class CTaskThreads {
public:
    // Up to count threads: the threads only speed the work up, so a system that starts fewer
    // leaves the tasks to those it started, or to the caller.
    explicit CTaskThreads(unsigned count);
    ~CTaskThreads();
    CTaskThreads(const CTaskThreads&) = delete;
    CTaskThreads& operator=(const CTaskThreads&) = delete;

    unsigned Count() const { return static_cast<unsigned>(threads_.size()); }

    // Runs work(part) for every part below count and waits for all of them; throws what the first
    // part that failed threw, once none of them runs any more.
    void RunAll(unsigned count, const std::function<void(unsigned)>& work);

    // The future ends with the task, or with what it throws.
    template <typename TWork>
    std::future<void> Run(TWork work)
    {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        if (threads_.empty()) {
            task();
            return done;
        }
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        ready_.notify_one();
        return done;
    }

private:
    void Serve(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::packaged_task<void()>> tasks_;
    std::vector<std::jthread> threads_;  // last: joined before the queue goes
};
