#pragma once
// "--player-accounts-test": the account client and its form driven with fabricated replies in
// a disposable folder (sign-up, revocation, a new recovery code, clearing the device, a
// cloud-linked device adding login details) and the profile slots of a logout.

#include "platform/value.hpp"

class Main;

class AccountChecks {
public:
    static Value player_accounts(Main& g);
};
