#include "multiplayer/coop.hpp"

// Only `start` parks the solo checkpoint store and resume record, and it comes with the
// shared run; ending the flag is all there is to undo until then.
void Coop::stop(Main& /*g*/) { active = false; }
