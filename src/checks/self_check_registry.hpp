#pragma once
// Every self-check scenario, capture staging and arranged screen this build has, handed to the
// game object's switch runner. The program passes it in through `GameServices`, so the game
// library itself knows no check.

class SelfChecks;

void register_built_in_checks(SelfChecks& checks);
