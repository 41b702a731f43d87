/*
 * Passes jobs from submitting threads to the workers through one deque guarded by a mutex. Submit
 * stamps each job with a deadline, and work hands it either its connection, limited to the time
 * left, or a null pointer.
 */
#include "server/database_queue.hpp"

DatabaseQueue::DatabaseQueue(std::vector<std::unique_ptr<Database>> connections, std::size_t capacity,
                             std::chrono::milliseconds time_out)
    : connections(std::move(connections)), capacity(capacity), time_out(time_out) {
    for (const auto& connection : this->connections)
        workers.emplace_back([this, database = connection.get()] { work(*database); });
}

DatabaseQueue::~DatabaseQueue() {
    std::deque<Waiting> dropped;
    {
        std::lock_guard lock(guard);
        stopping = true;
        // Swapped out, so the dropped jobs are destroyed only after the lock is released and the
        // workers have joined.
        dropped.swap(waiting);
    }
    ready.notify_all();
    for (std::thread& worker : workers) worker.join();
}

bool DatabaseQueue::submit(Job job) {
    {
        std::lock_guard lock(guard);
        if (stopping || waiting.size() >= capacity) return false;
        waiting.push_back({std::move(job), Clock::now() + time_out});
    }
    ready.notify_one();
    return true;
}

void DatabaseQueue::work(Database& database) {
    for (;;) {
        Waiting next;
        {
            std::unique_lock lock(guard);
            ready.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (stopping) return;
            next = std::move(waiting.front());
            waiting.pop_front();
        }
        // With a 2000 ms time-out, a job that waited 1500 ms has 500 ms left; under 1 ms truncates
        // to zero and counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next.deadline - Clock::now());
        if (left.count() <= 0) {
            next.job(nullptr);
            continue;
        }
        database.limit_wait(left);
        next.job(&database);
    }
}
