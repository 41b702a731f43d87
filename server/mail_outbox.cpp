/*
 * Writes each message as a new .eml file in the outbox folder and gives up with false at the first
 * step that fails.
 */
#include "server/mail_outbox.hpp"

#include <ctime>

#include "platform/crypto.hpp"
#include "platform/file_store.hpp"

namespace {
// Header lines end at a line break: an address or subject with one cannot add a header.
bool one_line(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }
}  // namespace

bool FolderOutbox::send(const std::string& to, const std::string& subject, const std::string& text) {
    // The text isn't checked, because it follows the blank line that ends the headers and may hold
    // line breaks.
    if (!one_line(to) || !one_line(subject)) return false;
    const auto unique = Crypto::random_bytes(8);
    if (!unique) return false;
    FileStore store;
    std::string error;
    if (!store.ensure_dir(folder, error)) return false;
    // Eight random bytes, 16 hex digits, keep messages with the same time stamp apart.
    const std::string name = FileStore::utc_stamp(std::time(nullptr)) + "-" + Crypto::hex(*unique) + ".eml";
    const std::string message = "To: " + to + "\r\nSubject: " + subject +
                                "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text;
    return store.write_new(folder / name, byte_view(message), error, FileStore::Access::owner_only);
}
