#pragma once
// The direct duel link: the host listens on a UDP port for one guest, the guest connects to
// it. Calls travel with the delivery and channel their rule gives; every packet that arrives
// is checked as one call its sender may send before the node sees it, and a refused packet is
// dropped with its reason in the log.

#include <memory>
#include <string>

#include "multiplayer/duel_link.hpp"
#include "platform/net/udp_link.hpp"

class DirectDuelLink : public DuelLink {
public:
    // Hosts on `bind_address` ("*" for every interface) and `port` (0: any free port, for
    // tests); null when the port cannot be bound.
    static std::unique_ptr<DirectDuelLink> host(const std::string& bind_address, int port);
    // Starts connecting; null when the address cannot be resolved.
    static std::unique_ptr<DirectDuelLink> join(const std::string& address, int port);

    bool same_computer() const override { return false; }
    void send_command(const SentCommand& sent) override;
    void send_snapshot(ByteView packet, bool reliable) override;
    void send_call(std::string_view method, const Value::Array& args) override;
    void poll(const DuelLinkInbox& inbox) override;
    void close() override;

    bool hosting() const { return udp && udp->hosting(); }
    int port() const { return udp ? udp->port() : 0; }
    // On the host the guest's peer id, on the guest 1 once the host answered; 0 while none.
    int partner() const { return partner_id; }

private:
    explicit DirectDuelLink(std::unique_ptr<UdpLink> udp) : udp(std::move(udp)) {}
    void take_packet(const UdpEvent& event, const DuelLinkInbox& inbox);

    std::unique_ptr<UdpLink> udp;
    int partner_id = 0;
};
