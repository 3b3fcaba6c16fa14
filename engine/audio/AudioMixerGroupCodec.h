#pragma once
#include <memory>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/FieldsFwd.h"

namespace engine {

// A mixer group in scene data: the mixer's content path for its master group ("audio/SFX"), or the
// path, a colon and the group's name for another group ("audio/SFX:UI").
template <>
struct FieldCodec<std::shared_ptr<AudioMixerGroup>> {
    static bool read(const json& in, std::shared_ptr<AudioMixerGroup>& out, LoadContext* ctx,
                     std::string& error);
    static json write(const std::shared_ptr<AudioMixerGroup>& group);
    static const char* kind() { return "mixerGroup"; }
};

}  // namespace engine
