#pragma once
// A few threads, started once, that share out the numbered pieces ("bands") of one job with the
// thread that hands it over, which waits for all of them. The software rasterizer gives each band
// its own rows of the frame, so no two touch the same pixel and the result does not depend on
// which thread took which band.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RowBandPool {
public:
    // Starts `workers` threads beside the caller's; none when below one. If the system refuses
    // a thread, the pool runs with those it got.
    explicit RowBandPool(int workers);
    ~RowBandPool();  // lets the workers finish and joins them
    RowBandPool(const RowBandPool&) = delete;
    RowBandPool& operator=(const RowBandPool&) = delete;

    // The calling thread included.
    int threads() const { return static_cast<int>(workers.size()) + 1; }

    // Calls work(band) once for every band in [0, bands), on the workers and the calling
    // thread, and returns when every call has returned; `work` must not throw.
    void run(int bands, const std::function<void(int)>& work);

private:
    void serve();
    void run_next_band(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> workers;
    std::mutex mutex;  // guards everything below
    std::condition_variable band_posted, job_finished;
    const std::function<void(int)>* job = nullptr;
    int job_bands = 0;
    int next_band = 0;  // the next band nobody has taken yet
    int bands_done = 0;
    bool stopping = false;
};
