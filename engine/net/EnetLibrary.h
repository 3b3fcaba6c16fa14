#pragma once

namespace engine::net {

// Keeps the ENet library initialised while any holder lives; hosts and peers must not outlive it.
class EnetLibrary {
public:
    EnetLibrary();
    ~EnetLibrary();
    EnetLibrary(const EnetLibrary&) = delete;
    EnetLibrary& operator=(const EnetLibrary&) = delete;
    // False when the library could not start (no host can be made then).
    bool ready() const { return ready_; }

private:
    bool ready_ = false;
};

}  // namespace engine::net
