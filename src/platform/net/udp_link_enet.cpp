/*
 * Runs one ENet host behind UdpLink, either accepting clients or holding a single connection to a
 * host. A peer's id is kept in ENet's per-peer data pointer: service() assigns and clears it as
 * connections come and go, and send() finds its target by it. Outgoing packets wait in ENet's
 * queues until service() or close() moves them. After close() the host pointer is null, and send()
 * and service() then return empty-handed.
 */
#include <enet/enet.h>

#include <cstdint>
#include <cstdlib>

#include "platform/net/udp_link.hpp"

namespace {
// ENet's one global set-up, made once for the program's life.
bool enet_ready() {
    // Set-up runs on the first call only, and its result is kept: after a failure every later
    // listen() or connect() returns null without trying again.
    static const bool ready = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}

enet_uint32 packet_flags(UdpDelivery delivery) {
    switch (delivery) {
        case UdpDelivery::reliable:
            return ENET_PACKET_FLAG_RELIABLE;
        case UdpDelivery::unreliable_ordered:
            return 0;  // ENet's plain packets are sequenced: a late one is dropped, never reordered
        case UdpDelivery::unreliable:
            return ENET_PACKET_FLAG_UNSEQUENCED;
    }
    return ENET_PACKET_FLAG_RELIABLE;
}

// The pointer's value is itself the id and is never followed, so there is nothing to free; a null
// pointer reads as 0, meaning no id.
int peer_id(const ENetPeer* peer) { return static_cast<int>(reinterpret_cast<std::intptr_t>(peer->data)); }
void set_peer_id(ENetPeer* peer, int id) {
    peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}
}  // namespace

struct UdpLink::State {
    ENetHost* host = nullptr;
    bool hosting = false;
    // Only ever counts up, because ENet reuses peer slots: the first client gets 2, and if it
    // leaves and returns it gets 3.
    int next_client = HOST_PEER + 1;

    ENetPeer* find(int id) const {
        if (!host || id <= 0) return nullptr;
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            // A client's peer carries id 1 as soon as connect() returns, but is not found, so
            // send() returns false, until the connection is made.
            if (peer->state == ENET_PEER_STATE_CONNECTED && peer_id(peer) == id) return peer;
        }
        return nullptr;
    }
};

UdpLink::UdpLink(std::unique_ptr<State> state) : state(std::move(state)) {}

UdpLink::~UdpLink() { close(); }

std::unique_ptr<UdpLink> UdpLink::listen(const std::string& bind_address, int port, int max_clients,
                                         int channels) {
    if (!enet_ready() || port < 0 || port > 65535 || max_clients < 1) return nullptr;
    ENetAddress address{};
    address.port = static_cast<enet_uint16>(port);
    if (bind_address == "*")
        address.host = ENET_HOST_ANY;
    else if (enet_address_set_host_ip(&address, bind_address.c_str()) != 0)
        return nullptr;
    auto state = std::make_unique<State>();
    // The closing zeros set no bandwidth limit in either direction.
    state->host = enet_host_create(&address, static_cast<std::size_t>(max_clients),
                                   static_cast<std::size_t>(channels), 0, 0);
    if (!state->host) return nullptr;
    state->host->maximumPacketSize = MAX_PACKET;
    state->hosting = true;
    return std::unique_ptr<UdpLink>(new UdpLink(std::move(state)));
}

std::unique_ptr<UdpLink> UdpLink::connect(const std::string& address_text, int port, int channels) {
    if (!enet_ready() || port < 1 || port > 65535) return nullptr;
    ENetAddress address{};
    address.port = static_cast<enet_uint16>(port);
    if (enet_address_set_host(&address, address_text.c_str()) != 0) return nullptr;
    auto state = std::make_unique<State>();
    state->host = enet_host_create(nullptr, 1, static_cast<std::size_t>(channels), 0, 0);
    if (!state->host) return nullptr;
    state->host->maximumPacketSize = MAX_PACKET;
    // This only begins the handshake; service() carries it on and reports `connected` once the
    // host has answered.
    ENetPeer* server = enet_host_connect(state->host, &address, static_cast<std::size_t>(channels), 0);
    if (!server) {
        // State does not free its host on destruction, so this early return must.
        enet_host_destroy(state->host);
        return nullptr;
    }
    // Set before any event arrives, so an attempt that times out is reported as peer 1
    // disconnecting.
    set_peer_id(server, HOST_PEER);
    return std::unique_ptr<UdpLink>(new UdpLink(std::move(state)));
}

bool UdpLink::hosting() const { return state->hosting; }

int UdpLink::port() const { return state->host ? state->host->address.port : 0; }

bool UdpLink::send(int peer, int channel, ByteView data, UdpDelivery delivery) {
    ENetPeer* target = state->find(peer);
    if (!target || channel < 0 || static_cast<std::size_t>(channel) >= target->channelCount ||
        data.size() > MAX_PACKET)
        return false;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), packet_flags(delivery));
    if (!packet) return false;
    // A queued packet belongs to ENet, which frees it; one it refuses is still ours to destroy.
    if (enet_peer_send(target, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

std::vector<UdpEvent> UdpLink::service() {
    std::vector<UdpEvent> events;
    if (!state->host) return events;
    ENetEvent event;
    // A timeout of 0 never waits; the loop takes events until ENet has none left.
    while (enet_host_service(state->host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (state->hosting) set_peer_id(event.peer, state->next_client++);
                events.push_back({UdpEvent::Kind::connected, peer_id(event.peer), 0, {}});
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // The id is read before it is cleared, so the event names the peer that left and
                // the slot is blank for its next connection.
                if (peer_id(event.peer) != 0)
                    events.push_back({UdpEvent::Kind::disconnected, peer_id(event.peer), 0, {}});
                set_peer_id(event.peer, 0);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (peer_id(event.peer) != 0 && event.packet->dataLength <= MAX_PACKET)
                    events.push_back(
                        {UdpEvent::Kind::received, peer_id(event.peer), event.channelID,
                         Bytes(event.packet->data, event.packet->data + event.packet->dataLength)});
                // The event's packet is ours, so it is destroyed whether or not it was passed on;
                // the UdpEvent holds its own copy of the bytes.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    enet_host_flush(state->host);
    return events;
}

void UdpLink::close() {
    // Makes a second call harmless, as when the destructor follows an explicit close().
    if (!state || !state->host) return;
    for (std::size_t i = 0; i < state->host->peerCount; ++i) {
        ENetPeer* peer = &state->host->peers[i];
        // Sends the notice at once and resets the peer without waiting for a reply, so no
        // `disconnected` event follows on this side.
        if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
    }
    enet_host_flush(state->host);
    enet_host_destroy(state->host);
    state->host = nullptr;
}
