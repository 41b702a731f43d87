#pragma once
// Captures of the profile's items in a run: the Bloodrunner's shot and heal, a newer palette
// with its bullet style in flight, the newer halo and trail. Each stands still for its frame.
// The shop's Classes and Bullets tabs as the profile has them.
// The pilot profile page: the player's own, and another pilot's from a ranking row.

class Main;

class ProfileCaptures {
public:
    static void bloodrunner(Main& g);
    static void new_style(Main& g);
    static void new_attachments(Main& g);
    static void classes_tab(Main& g);
    static void bullets_tab(Main& g);
    static void own_profile(Main& g);
    static void public_profile(Main& g);
};
