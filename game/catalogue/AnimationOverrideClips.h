#pragma once
#include <memory>
#include <vector>

namespace engine {
class AnimationClip;
class AnimatorGraph;
}  // namespace engine

// A base animator graph and the clips that replace some of its clips. Copies are member-wise: a
// clone is a record of its own that still shares the base graph and the one pair list, as every
// holder of the same set sees the same pairs.
class AnimationOverrideClips {
public:
    // One replacement: the graph's clip Original is played as Override.
    struct AnimationClipPair {
        std::shared_ptr<engine::AnimationClip> Original;
        std::shared_ptr<engine::AnimationClip> Override;
    };
    using ClipArray = std::vector<AnimationClipPair>;

    AnimationOverrideClips() = default;
    AnimationOverrideClips(std::shared_ptr<engine::AnimatorGraph> controller,
                           std::shared_ptr<ClipArray> clips)
        : m_Controller(std::move(controller)), m_Clips(std::move(clips)) {}

    const std::shared_ptr<engine::AnimatorGraph>& Controller() const { return m_Controller; }
    // Never null: a set without pairs has an empty list.
    const std::shared_ptr<ClipArray>& Clips() const { return m_Clips; }

    AnimationOverrideClips Clone() const { return *this; }

private:
    std::shared_ptr<engine::AnimatorGraph> m_Controller;
    std::shared_ptr<ClipArray> m_Clips = std::make_shared<ClipArray>();
};
