/*
 * Carries duel calls over a UDP link between one host and one guest. Outgoing calls pass through
 * send_call, which looks up their rule and encodes them. Incoming events are drained by poll,
 * which tracks the partner and hands packets to take_packet for decoding and delivery to the
 * inbox. Both directions depend on partner_id, which is 0 until a peer connects and again after a
 * disconnect or close.
 */
#include "multiplayer/direct_duel_link.hpp"

#include <iostream>

#include "multiplayer/duel_calls.hpp"
#include "network/direct_calls.hpp"
#include "network/net_protocol.hpp"

std::unique_ptr<DirectDuelLink> DirectDuelLink::host(const std::string& bind_address, int port) {
    std::unique_ptr<UdpLink> udp = UdpLink::listen(bind_address, port, 1, DirectCalls::CHANNELS);
    if (!udp) return nullptr;
    // The constructor is private, so std::make_unique could not call it from outside the class.
    return std::unique_ptr<DirectDuelLink>(new DirectDuelLink(std::move(udp)));
}

std::unique_ptr<DirectDuelLink> DirectDuelLink::join(const std::string& address, int port) {
    std::unique_ptr<UdpLink> udp = UdpLink::connect(address, port, DirectCalls::CHANNELS);
    if (!udp) return nullptr;
    return std::unique_ptr<DirectDuelLink>(new DirectDuelLink(std::move(udp)));
}

void DirectDuelLink::send_command(const SentCommand& sent) {
    send_call("submit_input", DuelCalls::command_args(sent));
}

void DirectDuelLink::send_snapshot(ByteView packet, bool reliable) {
    send_call(DuelCalls::snapshot_method(reliable), {Value(Bytes(packet.begin(), packet.end()))});
}

void DirectDuelLink::send_call(std::string_view method, const Value::Array& args) {
    const DirectCalls::Rule* rule = DirectCalls::rule(method);
    // The call is dropped silently when the link is closed, no partner is connected, the method
    // has no rule, or a guest tries a call reserved for the host.
    if (!udp || partner_id == 0 || !rule || (rule->host_only && !hosting())) return;
    if (const std::optional<Bytes> packet = DirectCalls::encode(method, args))
        udp->send(partner_id, rule->channel, *packet, rule->delivery);
}

void DirectDuelLink::poll(const DuelLinkInbox& inbox) {
    if (!udp) return;
    for (const UdpEvent& event : udp->service()) {
        switch (event.kind) {
            case UdpEvent::Kind::connected:
                if (partner_id != 0) break;  // one guest at a time
                partner_id = event.peer;
                if (hosting() && inbox.peer_connected) inbox.peer_connected(event.peer);
                if (!hosting() && inbox.connected) inbox.connected();
                break;
            case UdpEvent::Kind::disconnected: {
                if (hosting() && event.peer != partner_id) break;
                // Chosen before partner_id is cleared below: on the guest a 0 here means the host
                // had not answered yet, so the attempt failed rather than the host leaving.
                const char* reason = hosting()         ? DuelCalls::GUEST_LEFT
                                     : partner_id == 0 ? DuelCalls::CONNECTION_FAILED
                                                       : DuelCalls::HOST_LEFT;
                partner_id = 0;
                if (inbox.disconnected) inbox.disconnected(reason);
                break;
            }
            case UdpEvent::Kind::received:
                take_packet(event, inbox);
                break;
        }
        if (!udp) return;  // a handler closed the link
    }
}

void DirectDuelLink::take_packet(const UdpEvent& event, const DuelLinkInbox& inbox) {
    if (event.peer != partner_id) return;
    // The sender is derived from this side's own role, not read from the packet, so a packet
    // cannot claim the other role.
    const int sender = hosting() ? NetProtocol::GUEST_SENDER : NetProtocol::HOST_SENDER;
    std::string refusal;
    if (const std::optional<DirectCalls::Call> call =
            DirectCalls::decode(event.data, sender, event.channel, refusal))
        DuelCalls::deliver(inbox, call->method, call->args, sender);
    else
        std::cerr << "Duel link dropped a packet from peer " << event.peer << ": " << refusal << "."
                  << std::endl;
}

void DirectDuelLink::close() {
    if (udp) udp->close();
    udp.reset();
    partner_id = 0;
}
