/*
 * Builds one JSON object per entry, stamped with wall-clock milliseconds, and writes it as a line
 * to the stream given at construction; threads can share one log, since the mutex covers the
 * write.
 */
#include "server/access_log.hpp"

#include <chrono>

#include "platform/json.hpp"

void AccessLog::write(const Entry& entry) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Value::Dictionary line{{"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()},
                           {"client", entry.client},
                           {"method", entry.method},
                           {"path", entry.path},
                           {"status", entry.status},
                           {"bytes", static_cast<std::int64_t>(entry.bytes)},
                           {"ms", entry.milliseconds}};
    if (!entry.operation.empty()) line.set("operation", entry.operation);
    if (!entry.refusal.empty()) line.set("refusal", entry.refusal);
    std::string error;
    // Formatted before the lock is taken, so other threads wait only for the output itself.
    const std::string text = Json::write(line, error).value_or("");
    std::lock_guard lock(guard);
    out << text << std::endl;  // whole lines at once, even when the host is killed
}
