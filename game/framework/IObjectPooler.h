#pragma once

// Implemented by components of a pooled object that react to being handed out or taken back by
// ObjectPoolManager. Both calls come in component order.
class IObjectPooler {
public:
    virtual ~IObjectPooler() = default;
    // The object has been placed and switched on.
    virtual void OnObjectSpawn() = 0;
    // The object is being taken back; it is still switched on. isSpawnEffect asks for a take-back effect.
    virtual void OnObjectDestroy(bool isSpawnEffect) = 0;
};
