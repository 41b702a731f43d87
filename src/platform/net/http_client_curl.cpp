/*
 * Runs one HTTPS request at a time by pairing a reused easy handle with a multi handle. A get,
 * post or download fills the shared HttpTransfer through `start`, which only queues the handle;
 * the bytes move when `poll` drives curl. While curl runs, `on_body` and `on_header` write into
 * that same transfer and flag why they stopped it. When curl reports the end, `finish` turns its
 * code and those flags into a result and calls the completion. `cancel` leaves by the other way,
 * dropping the completion.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/net/http_client.hpp"
#include "platform/os.hpp"

struct HttpTransfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;  // reused, so the connection stays alive between requests
    // Owned here and freed by hand; curl keeps only the pointer, so the list must outlive the
    // request that sends it.
    curl_slist* headers = nullptr;
    // True from a successful `start` until `finish` or `cancel`; exactly then the easy handle is
    // attached to the multi handle.
    bool running = false;
    bool too_large = false;
    bool write_failed = false;
    std::size_t limit = 0;
    // Curl reads the body from this buffer without copying it, so it must stay unchanged while a
    // post is in flight.
    std::string post_body;
    std::ofstream file;
    std::filesystem::path file_path;
    bool to_file = false;
    std::int64_t received = 0;
    HttpResult result;
    HttpClient::Completion done;
};

namespace {
std::once_flag curl_ready;

// Curl calls this with each piece of body, already decompressed, so the limit counts decoded
// bytes. With a limit of 16384 and 16000 received, a piece of 384 still fits and one of 385 ends
// the transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const std::size_t bytes = size * count;
    if (static_cast<std::size_t>(transfer->received) + bytes > transfer->limit) {
        transfer->too_large = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer->received += static_cast<std::int64_t>(bytes);
    if (!transfer->to_file) {
        transfer->result.body.append(data, bytes);
        return bytes;
    }
    transfer->file.write(data, static_cast<std::streamsize>(bytes));
    if (!transfer->file) {
        transfer->write_failed = true;
        return 0;
    }
    return bytes;
}

// Called once per header line. "Content-Type: text/html\r\n" is stored as "content-type" with
// "text/html"; the status line and the closing blank line normally hold no colon and are passed
// over. A repeated name keeps its last value.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.pop_back();
        transfer->result.headers[name] = value;
    }
    return size * count;
}

int result_of(CURLcode code, const HttpTransfer& transfer) {
    if (code == CURLE_OK) return HttpResult::COMPLETE;
    // Both flags are looked at before the code, because curl reports either stop by `on_body` as
    // the same write error.
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) return HttpResult::TOO_LARGE;
    if (transfer.write_failed) return HttpResult::WRITE_FAILED;
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
            return HttpResult::CANNOT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpResult::TIMED_OUT;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return HttpResult::TLS_FAILED;
        default:
            return HttpResult::FAILED;
    }
}
}  // namespace

HttpClient::HttpClient(HttpClientSettings chosen) : settings(std::move(chosen)), transfer(new HttpTransfer) {
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (settings.ca_file.empty()) settings.ca_file = default_ca_file();
    transfer->multi = curl_multi_init();
    transfer->easy = curl_easy_init();
}

HttpClient::~HttpClient() {
    // Detaches a running request first, since the easy handle must leave the multi handle before
    // either is cleaned up.
    cancel();
    curl_slist_free_all(transfer->headers);
    curl_easy_cleanup(transfer->easy);
    curl_multi_cleanup(transfer->multi);
}

std::string HttpClient::default_ca_file() { return Os::environment("VESK_CA_BUNDLE").value_or(""); }

bool HttpClient::start(const std::string& url, Completion done) {
    // The prefix must stand at the very start and in lower case. Handles that curl failed to
    // create are caught here, not in the constructor.
    if (transfer->running || !transfer->multi || !transfer->easy || url.rfind("https://", 0) != 0)
        return false;
    CURL* easy = transfer->easy;
    // Clears every option of the previous request, such as a post's body and headers, but keeps
    // the live connections; all options must therefore be set again below.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.ca_file.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings.follow_redirects ? 1L : 0L);
    // Refuses early when the server announces a larger size; a reply without an announced size is
    // caught by `on_body`.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.max_reply_bytes));
    if (settings.accept_compressed) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    transfer->result = HttpResult{};
    transfer->received = 0;
    transfer->too_large = false;
    transfer->write_failed = false;
    transfer->limit = settings.max_reply_bytes;
    transfer->done = std::move(done);
    if (curl_multi_add_handle(transfer->multi, easy) != CURLM_OK) return false;
    transfer->running = true;
    return true;
}

bool HttpClient::get(const std::string& url, Completion done) {
    transfer->to_file = false;
    return start(url, std::move(done));
}

bool HttpClient::post(const std::string& url, std::string body, const std::vector<std::string>& headers,
                      Completion done) {
    if (transfer->running) return false;
    transfer->to_file = false;
    curl_slist_free_all(transfer->headers);
    transfer->headers = nullptr;
    for (const std::string& header : headers)
        transfer->headers = curl_slist_append(transfer->headers, header.c_str());
    transfer->post_body = std::move(body);
    if (!start(url, std::move(done))) return false;
    // Set after `start`, whose reset would wipe them; nothing has been sent yet, because only
    // `poll` and `wait` move the transfer.
    curl_easy_setopt(transfer->easy, CURLOPT_POST, 1L);
    curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDS, transfer->post_body.data());
    curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->post_body.size()));
    curl_easy_setopt(transfer->easy, CURLOPT_HTTPHEADER, transfer->headers);
    return true;
}

bool HttpClient::download(const std::string& url, const std::filesystem::path& file, Completion done) {
    // Checked before the stream is replaced, as a running download still writes to it.
    if (transfer->running) return false;
    transfer->file = std::ofstream(file, std::ios::binary | std::ios::trunc);
    if (!transfer->file) return false;
    transfer->to_file = true;
    transfer->file_path = file;
    if (start(url, std::move(done))) return true;
    transfer->file.close();
    return false;
}

void HttpClient::poll() {
    if (!transfer->running) return;
    int still_running = 0;
    curl_multi_perform(transfer->multi, &still_running);
    int queued = 0;
    // The result is read out of the message before `finish` removes the handle, which invalidates
    // the message.
    while (CURLMsg* message = curl_multi_info_read(transfer->multi, &queued))
        if (message->msg == CURLMSG_DONE) finish(message->data.result);
}

void HttpClient::wait(std::chrono::milliseconds limit) {
    // Moved along first: a transfer that has not started has no socket to wait on yet.
    poll();
    if (!transfer->running) return;
    curl_multi_poll(transfer->multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
    poll();
}

void HttpClient::finish(int curl_code) {
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->result.status);
    // Detached before the completion runs, so that a new request can attach the handle again.
    curl_multi_remove_handle(transfer->multi, transfer->easy);
    transfer->running = false;
    if (transfer->to_file) transfer->file.close();
    transfer->result.result = result_of(static_cast<CURLcode>(curl_code), *transfer);
    // The completion may start the next request on this client.
    Completion done = std::move(transfer->done);
    // Moved to locals because a request started inside the completion overwrites both fields of
    // the transfer.
    const HttpResult result = std::move(transfer->result);
    if (done) done(result);
}

void HttpClient::cancel() {
    if (!transfer->running) return;
    curl_multi_remove_handle(transfer->multi, transfer->easy);
    transfer->running = false;
    // Also releases whatever the completion captured.
    transfer->done = nullptr;
    if (transfer->to_file) transfer->file.close();
}

std::int64_t HttpClient::received() const { return transfer->received; }
