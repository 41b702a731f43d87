#include "platform/row_band_pool.hpp"

#include <system_error>

RowBandPool::RowBandPool(int workers_wanted) {
    for (int i = 0; i < workers_wanted; ++i) {
        try {
            workers.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            break;  // fewer threads only means less parallel work
        }
    }
}

RowBandPool::~RowBandPool() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    band_posted.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void RowBandPool::run(int bands, const std::function<void(int)>& work) {
    if (workers.empty() || bands <= 1) {
        for (int band = 0; band < bands; ++band) work(band);
        return;
    }
    std::unique_lock lock(mutex);
    job = &work;
    job_bands = bands;
    next_band = 0;
    bands_done = 0;
    lock.unlock();
    band_posted.notify_all();
    lock.lock();
    while (next_band < job_bands) run_next_band(lock);
    // Only the bands taken must finish: a worker that wakes late finds none left and never
    // sees `work`, so a busy machine that is slow to schedule one does not hold up the caller.
    job_finished.wait(lock, [this] { return bands_done == job_bands; });
    job = nullptr;
}

void RowBandPool::serve() {
    std::unique_lock lock(mutex);
    for (;;) {
        band_posted.wait(lock, [this] { return stopping || next_band < job_bands; });
        if (stopping) return;
        run_next_band(lock);
    }
}

// Takes the next band under the lock and runs it without.
void RowBandPool::run_next_band(std::unique_lock<std::mutex>& lock) {
    const int band = next_band++;
    const std::function<void(int)>& work = *job;
    lock.unlock();
    work(band);
    lock.lock();
    if (++bands_done == job_bands) job_finished.notify_one();
}
