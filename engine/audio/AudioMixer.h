#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Assets.h"

namespace engine {

// A mixer asset: a tree of groups (one master, the others below it) and named exposed parameters,
// each driving the volume of one group in decibels. Loaded from content/audio/<name>.json:
//
//   {"groups": [{"name": "Master", "volume": 0},
//               {"name": "UI", "parent": "Master", "volume": -3}],
//    "exposedParameters": {"Volume": "Master"}}
//
// The first group is the master and has no parent; every other group names a parent listed before
// it. Main thread only, except the groups' gains (see AudioMixerGroup).
class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
public:
    // Null (and `error` set, naming `name` and the offending entry) when the description is invalid.
    static std::shared_ptr<AudioMixer> fromJson(const nlohmann::json& description, const std::string& name,
                                                std::string* error = nullptr);
    static std::shared_ptr<AudioMixer> loadFile(const std::string& file, std::string* error = nullptr);
    // One "Master" group at 0 dB, exposed as "Volume".
    static std::shared_ptr<AudioMixer> createDefault(const std::string& name);

    ~AudioMixer() override = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& name() const { return name_; }

    std::shared_ptr<AudioMixerGroup> masterGroup();
    // Null when there is no group of that name.
    std::shared_ptr<AudioMixerGroup> findGroup(const std::string& groupName);
    std::vector<std::string> groupNames() const;

    // Exposed parameters. setFloat answers false (and changes nothing) for an unknown name;
    // getFloat answers false and leaves `value` alone. Values are decibels, clamped to -80..+20.
    bool setFloat(const std::string& parameter, float value);
    bool getFloat(const std::string& parameter, float& value) const;
    // Back to the volume the asset was loaded with.
    bool clearFloat(const std::string& parameter);
    std::vector<std::string> exposedParameters() const;

private:
    explicit AudioMixer(std::string name);

    struct Exposed {
        AudioMixerGroup* group;
        float authoredVolume;
    };

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, Exposed> exposed_;
};

}  // namespace engine

namespace engine {
// Lets the asset cache load mixers; the folder's registration calls it once.
void registerAudioMixerLoader();
}  // namespace engine
