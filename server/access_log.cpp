#include "server/access_log.hpp"

#include <chrono>

#include "platform/json.hpp"

void AccessLog::write(const Entry& entry) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Json::Document line = {{"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()},
                           {"client", entry.client},
                           {"method", entry.method},
                           {"path", entry.path},
                           {"status", entry.status},
                           {"bytes", entry.bytes},
                           {"ms", entry.milliseconds}};
    if (!entry.operation.empty()) line["operation"] = entry.operation;
    if (!entry.refusal.empty()) line["refusal"] = entry.refusal;
    const std::string text = Json::dump(line);
    std::lock_guard lock(guard);
    out << text << std::endl;  // whole lines at once, even when the host is killed
}
