#pragma once
// "--player-accounts-test": the account client and its form driven with fabricated replies in
// a disposable folder (sign-up, revocation, a new recovery code, clearing the device, a
// cloud-linked device adding login details) and the profile slots of a logout.

#include <string>

#include "platform/value.hpp"

class AccountClient;
class CloudSave;
class Cosmetics;

class AccountChecks {
public:
    // The clients under check, null when the game made none, and the profile paths the check
    // points into its folder and puts back.
    struct Links {
        AccountClient* account = nullptr;
        CloudSave* cloud = nullptr;
        Cosmetics& profile;
        std::string& profile_root;
    };

    static Value player_accounts(const Links& links);
};
