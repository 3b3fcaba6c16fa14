#pragma once
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"

namespace Generic {

// An ordered list of delegates that is replaced as a whole on every change. A call that walks the
// list holds one version of it, so listeners added or removed during that call take effect from the
// next call on. Main thread only.
template <class Signature>
class ListenerList {
public:
    using Listener = engine::Delegate<Signature>;
    using Items = std::vector<Listener>;
    using Snapshot = std::shared_ptr<const Items>;

    // An empty delegate adds nothing.
    void add(const Listener& listener) {
        if (!listener) return;
        auto next = list_ ? std::make_shared<Items>(*list_) : std::make_shared<Items>();
        next->push_back(listener);
        list_ = std::move(next);
    }

    // Removes the most recent registration equal to `listener`; false when there is none.
    bool remove(const Listener& listener) {
        if (!list_) return false;
        for (size_t i = list_->size(); i-- > 0;) {
            if (!((*list_)[i] == listener)) continue;
            auto next = std::make_shared<Items>(*list_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            if (next->empty()) list_.reset();
            else list_ = std::move(next);
            return true;
        }
        return false;
    }

    // Replaces the whole list; an empty delegate clears it.
    void assign(const Listener& listener) {
        list_.reset();
        add(listener);
    }
    void assign(const Items& listeners) {
        auto next = std::make_shared<Items>();
        for (const auto& l : listeners)
            if (l) next->push_back(l);
        if (next->empty()) list_.reset();
        else list_ = std::move(next);
    }

    void clear() { list_.reset(); }
    bool empty() const { return !list_; }
    size_t size() const { return list_ ? list_->size() : 0; }

    // The current version; null when the list is empty.
    Snapshot snapshot() const { return list_; }

private:
    Snapshot list_;  // never points at an empty vector
};

}  // namespace Generic
