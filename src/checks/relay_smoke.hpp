#pragma once
// The relay self-check (`--relay-protocol-test`): a relay server of its own on the port the
// command line names, and WebSocket clients on ws://127.0.0.1:28562 that walk it through
// pairing, forwarding, refusals, session codes and room expiry over real sockets.

class Main;
class Value;

class RelaySmoke {
public:
    static constexpr int CLIENT_PORT = 28562;
    static constexpr int PAUSE_MS = 10;  // every client and the relay are serviced this often
    static constexpr int MAX_PAUSES = 200;

    // Runs to its end and returns {checks, passed, failures}.
    static Value run(Main& g);
};
