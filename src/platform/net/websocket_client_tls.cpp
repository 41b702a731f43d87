// The WebSocket client over TLS (wss://): the relay of the service host. The server's
// certificate is checked against the trusted authorities and the host name, never skipped.

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <optional>

#include "platform/net/beast_connection.hpp"
#include "platform/net/websocket_client.hpp"
#include "platform/os.hpp"

using namespace beast_net;
namespace ssl = asio::ssl;
using TlsClientStream = beast::ssl_stream<beast::tcp_stream>;
using TlsConnection = BeastConnection<TlsClientStream>;

namespace {
// One context for the program: the system's authorities, and the private authority of a test
// host named by VESK_CA_BUNDLE, as the HTTPS client trusts them.
ssl::context& client_context() {
    static ssl::context context = [] {
        ssl::context made(ssl::context::tls_client);
        made.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        made.set_default_verify_paths();
        if (const std::optional<std::string> bundle = Os::environment("VESK_CA_BUNDLE")) {
            error_code ignored;  // an unreadable bundle adds nothing: the handshake then fails
            made.load_verify_file(*bundle, ignored);
        }
        made.set_verify_mode(ssl::verify_peer);
        return made;
    }();
    return context;
}
}  // namespace

std::shared_ptr<WebSocketChannel> WebSocketClient::connect_secure(NetLoop& loop, const std::string& host,
                                                                  int port, const std::string& path,
                                                                  const WebSocketParameters& parameters) {
    TlsClientStream stream(loop.state()->io, client_context());
    // The name the certificate must carry, also sent so that a shared server picks the right one.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), host.c_str())) return nullptr;
    stream.set_verify_mode(ssl::verify_peer);
    stream.set_verify_callback(ssl::host_name_verification(host));
    auto connection = std::make_shared<TlsConnection>(loop.state(), std::move(stream), parameters);
    loop.state()->remember<WebSocketChannel>(loop.state()->connections, connection);
    connection->start_connect(host, port, path);
    return connection;
}
