/*
 * Runs work on a small pool. Run queues a packaged task under mutex_ and wakes one thread, and
 * each thread's Serve takes the oldest task and runs it outside the lock. The destructor empties
 * the queue before asking the threads to stop, and the jthreads then join.
 */
#include "database/taskthreads.h"

#include <system_error>

CTaskThreads::CTaskThreads(unsigned count)
{
    try {
        // A failure to start a thread ends the loop while keeping the threads already started.
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this](std::stop_token stop) { Serve(stop); });
    } catch (const std::system_error&) {
    }
}

CTaskThreads::~CTaskThreads()
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.clear();
    }
    for (std::jthread& thread : threads_)
        thread.request_stop();
}

void CTaskThreads::RunAll(unsigned count, const std::function<void(unsigned)>& work)
{
    std::vector<std::future<void>> parts;
    parts.reserve(count);
    try {
        for (unsigned part = 0; part < count; ++part)
            parts.push_back(Run([&work, part] { work(part); }));
    } catch (...) {
        for (std::future<void>& part : parts)
            part.wait();
        throw;
    }
    for (std::future<void>& part : parts)
        part.wait();
    for (std::future<void>& part : parts)
        part.get();
}

void CTaskThreads::Serve(const std::stop_token& stop)
{
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!ready_.wait(lock, stop, [this] { return !tasks_.empty(); }))
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}
