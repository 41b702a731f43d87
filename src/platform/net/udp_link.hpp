#pragma once
// The two-peer UDP transport of the direct duel link: a host that takes a few clients, or a
// client of one host, exchanging packets on numbered channels. Polled from the frame loop;
// nothing here blocks or runs on another thread.
//
// Peer ids: the host is peer 1 on its clients; the host numbers its clients from 2 up, a new
// id for every connection, so a guest that reconnects is never taken for the one before.

#include <memory>
#include <string>
#include <vector>

#include "platform/bytes.hpp"

enum class UdpDelivery { reliable, unreliable_ordered, unreliable };

struct UdpEvent {
    enum class Kind { connected, disconnected, received };
    Kind kind = Kind::received;
    int peer = 0;
    int channel = 0;
    Bytes data;  // received only
};

class UdpLink {
public:
    static constexpr int HOST_PEER = 1;
    static constexpr std::size_t MAX_PACKET = 32'768;  // larger packets are refused unread

    // Listens on `bind_address` ("*" for every interface) and `port` (0: any free port).
    // Null when the port cannot be bound.
    static std::unique_ptr<UdpLink> listen(const std::string& bind_address, int port, int max_clients,
                                           int channels);
    // Starts connecting to a host; null when the address cannot be resolved.
    static std::unique_ptr<UdpLink> connect(const std::string& address, int port, int channels);

    ~UdpLink();
    UdpLink(const UdpLink&) = delete;
    UdpLink& operator=(const UdpLink&) = delete;

    bool hosting() const;
    int port() const;  // the bound port
    // False when the peer is unknown or the packet could not be queued.
    bool send(int peer, int channel, ByteView data, UdpDelivery delivery);
    // Sends what is queued and returns what arrived since the last call.
    std::vector<UdpEvent> service();
    // Tells every peer goodbye and lets the goodbyes leave; then nothing more arrives.
    void close();

private:
    struct State;
    explicit UdpLink(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};
