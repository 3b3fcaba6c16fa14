/*
 * Turns a mixer group into scene text and back. Reading loads the mixer asset first, then picks
 * the group inside it; writing uses the short form for the master, which reading maps back to
 * masterGroup().
 */
#include "engine/audio/AudioMixerGroupCodec.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/FieldCodecs.h"

namespace engine {

bool FieldCodec<std::shared_ptr<AudioMixerGroup>>::read(const json& in, std::shared_ptr<AudioMixerGroup>& out,
                                                        LoadContext* ctx, std::string& error) {
    if (in.is_null()) {
        out.reset();
        return true;
    }
    if (!in.is_string()) {
        error = "expected a mixer group (\"audio/Mixer\" or \"audio/Mixer:Group\")";
        return false;
    }
    const std::string text = in.get<std::string>();
    const auto colon = text.find(':');
    // Without a colon find() gives npos and this takes the whole text. Otherwise the first colon
    // splits: "audio/SFX:UI:Low" is group "UI:Low" of "audio/SFX".
    const std::string path = text.substr(0, colon);
    auto mixer = std::dynamic_pointer_cast<AudioMixer>(loadAssetByType(typeid(AudioMixer), path, ctx, error));
    if (!mixer) return false;
    if (colon == std::string::npos) {
        out = mixer->masterGroup();
        return true;
    }
    const std::string groupName = text.substr(colon + 1);
    // An unknown name leaves `out` null, while the failures above leave it untouched.
    out = mixer->findGroup(groupName);
    if (!out) error = "audio mixer '" + path + "' has no group \"" + groupName + "\"";
    return out != nullptr;
}

json FieldCodec<std::shared_ptr<AudioMixerGroup>>::write(const std::shared_ptr<AudioMixerGroup>& group) {
    if (!group) return nullptr;
    AudioMixer& mixer = group->audioMixer();
    if (group == mixer.masterGroup()) return mixer.assetPath();
    return mixer.assetPath() + ":" + group->name();
}

}  // namespace engine
