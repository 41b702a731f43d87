#pragma once
// The flying shard drops of a kill and the "+N SHARDS" text of their collection. The drops
// only picture shards already paid, so drawing them is all there is to them here.

#include "platform/geometry.hpp"

class Canvas;
class DrawKit;
struct World;

class ShardFlowArt {
public:
    // At the current drawing offset; the collection text rises from above the ship at `player`.
    static void draw(Canvas& canvas, const DrawKit& kit, const World& world, Vec2 player);
};
