#pragma once

namespace Engine {

// How one object pool grows, caps and shrinks.
struct PoolSettings {
    int preloadAmount = 1;
    // Caps idle and live instances together at limitAmount.
    bool limitInstances = false;
    int limitAmount = 0;
    // At the cap, hand out the live instance spawned longest ago instead of refusing.
    bool limitFifo = false;
    // Destroy idle instances while the pool holds more than cullAbove.
    bool cullDespawned = false;
    int cullAbove = 0;
    float cullDelay = 10.0f;
    int cullMaxPerPass = 0;
};

}  // namespace Engine
