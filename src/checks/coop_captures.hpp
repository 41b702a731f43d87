#pragma once
// The co-op and link quality captures: a same-computer co-op run with both ships firing, and
// a host's fight and co-op run whose latency meter holds two answered probes.

class Main;

namespace CoopCaptures {
// "--capture-coop": both ships, their rounds and crosshairs, and the co-op HUD.
void coop_run(Main& g);
// "--capture-network-quality": a local co-op run as host with a verified guest.
void network_quality(Main& g);
// "--capture-network-quality-duel": a local duel's fight as host with a verified guest.
void network_quality_duel(Main& g);
}  // namespace CoopCaptures
