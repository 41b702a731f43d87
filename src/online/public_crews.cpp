#include "online/public_crews.hpp"

#include "core/main.hpp"
#include "progression/cosmetics.hpp"

PublicCrews::PublicCrews() : Node("PublicCrews") {}

void PublicCrews::setup(Main& game) { enabled = !game.cosmetics->memory_only; }

// Both come from the last crew reply, and without the crews service there is none: the
// player is in no crew, signed in or not.
std::string PublicCrews::local_tag() const { return ""; }

std::string PublicCrews::home_label() const { return NO_CREW_LABEL; }
