#pragma once
// The host's database work, away from the network thread: a bounded queue of jobs and the
// worker threads that run them, each on a connection of its own. A request's statements get
// the time-out from the moment it was queued, so a stalled database holds no one longer; a
// job still waiting when its time is up is told so without running, and a full queue
// refuses at once.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/database.hpp"

class DatabaseQueue {
public:
    using Clock = std::chrono::steady_clock;
    // Runs on a worker with its connection, or with nothing when its time ran out in the queue.
    using Job = std::function<void(Database* database)>;

    DatabaseQueue(std::vector<std::unique_ptr<Database>> connections, std::size_t capacity,
                  std::chrono::milliseconds time_out);
    // Lets the jobs running finish and drops the ones still waiting.
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    // False when the queue is full: the job is not taken.
    bool submit(Job job);

private:
    struct Waiting {
        Job job;
        Clock::time_point deadline;
    };
    void work(Database& database);

    std::vector<std::unique_ptr<Database>> connections;
    std::size_t capacity;
    std::chrono::milliseconds time_out;
    std::mutex guard;
    std::condition_variable ready;
    std::deque<Waiting> waiting;
    bool stopping = false;
    std::vector<std::thread> workers;
};
