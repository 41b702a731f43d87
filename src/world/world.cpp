/*
 * Finds enemies by id with a linear scan; a returned pointer or index holds only until the enemies
 * vector changes.
 */
#include "world/world.hpp"

#include <algorithm>

Enemy* World::find_enemy(RecordId id) {
    const auto found =
        std::find_if(enemies.begin(), enemies.end(), [id](const Enemy& e) { return e.id == id; });
    return found != enemies.end() ? &*found : nullptr;
}

int World::enemy_index(RecordId id) const {
    for (std::size_t i = 0; i < enemies.size(); ++i)
        if (enemies[i].id == id) return static_cast<int>(i);
    return -1;
}
