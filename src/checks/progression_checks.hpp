#pragma once
// The profile half of the progression scenario: purchases against the wallet and the
// equipment unlock level, the deployables that two abilities leave, and the profile file's
// reload and backup. Each group drives the live game object and adds to the checklist.

class Checklist;
class Main;

class ProgressionChecks {
public:
    static void purchases_and_unlock_levels(Main& g, Checklist& list);
    static void deployables(Main& g, Checklist& list);
    static void profile_reload_and_backup(Main& g, Checklist& list);
};
