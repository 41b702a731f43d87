#pragma once
// The cover half of the map-objects scenario: the cover each room gets, where its enemies
// enter, the jump gate's clearances and the sector formations. Each check group drives the
// live game object (runs put on chosen maps, rooms built, checkpoints restored) and adds its
// results to the scenario's checklist.

class Checklist;
class Main;

class MapObjectChecks {
public:
    static void room_cover_and_spawns(Main& g, Checklist& list);
    static void jump_gate_reservation(Main& g, Checklist& list);
    static void sector_cover_formation(Main& g, Checklist& list);
};
