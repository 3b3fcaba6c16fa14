/*
 * Builds mixers from JSON and answers lookups on them. loadFile() and createDefault() both end in
 * fromJson(), which returns either a complete mixer or null. Groups are built in listed order,
 * each linked to a parent that already exists; exposed parameters are resolved afterwards against
 * the finished list. From then on the set of groups and parameters is fixed, and setFloat() and
 * clearFloat() change only group volumes.
 */
#include "engine/audio/AudioMixer.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

void registerAudioMixerLoader() {
    ::engine::Assets::registerLoader(
        typeid(AudioMixer), [](const AssetRequest& request, std::string& error) -> std::shared_ptr<Asset> {
            return AudioMixer::loadFile(request.file(".json"), &error);
        });
}

namespace {

std::shared_ptr<AudioMixer> fail(std::string* error, const std::string& name, const std::string& text) {
    if (error) *error = "audio mixer '" + name + "': " + text;
    return nullptr;
}

}  // namespace

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {}

std::shared_ptr<AudioMixer> AudioMixer::fromJson(const nlohmann::json& description, const std::string& name,
                                                 std::string* error) {
    if (!description.is_object()) return fail(error, name, "expected a JSON object");
    auto groups = description.find("groups");
    if (groups == description.end() || !groups->is_array() || groups->empty())
        return fail(error, name, "\"groups\" must be a non-empty array");

    // Plain new, because the private constructor is out of make_shared's reach. The shared_ptr
    // must own the mixer before findGroup() below can call shared_from_this().
    std::shared_ptr<AudioMixer> mixer(new AudioMixer(name));
    for (size_t i = 0; i < groups->size(); ++i) {
        const auto& g = (*groups)[i];
        std::string where = "groups[" + std::to_string(i) + "]";
        // contains() comes first because operator[] on a const JSON object must not be given a
        // missing key.
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string() ||
            g["name"].get<std::string>().empty())
            return fail(error, name, where + " needs a non-empty string \"name\"");
        std::string groupName = g["name"].get<std::string>();
        // Lookups stop at the first match, so a second group of the same name could never be
        // reached.
        if (mixer->findGroup(groupName))
            return fail(error, name, where + ": duplicate group \"" + groupName + "\"");

        float volume = 0;
        if (g.contains("volume")) {
            if (!g["volume"].is_number()) return fail(error, name, where + ".volume must be a number (dB)");
            volume = g["volume"].get<float>();
        }
        const AudioMixerGroup* parent = nullptr;
        bool hasParent = g.contains("parent") && !g["parent"].is_null();
        if (i == 0 && hasParent)
            return fail(error, name, where + ": the first group is the master and has no parent");
        if (i > 0) {
            if (!hasParent || !g["parent"].is_string())
                return fail(error, name, where + " needs a string \"parent\" naming an earlier group");
            // Searches only the groups built so far, which rules out cycles and lets
            // effectiveGain() reach the end of the chain: with A, B, C listed, B may name A but
            // not C or itself.
            auto p = mixer->findGroup(g["parent"].get<std::string>());
            if (!p)
                return fail(error, name,
                            where + ": unknown parent \"" + g["parent"].get<std::string>() + "\"");
            parent = p.get();
        }
        // Parent links and exposed parameters keep raw group pointers. The vector holds
        // unique_ptrs, so its growth moves those and leaves the groups where they are.
        mixer->groups_.push_back(std::make_unique<AudioMixerGroup>(*mixer, groupName, parent, volume));
    }

    if (auto exposed = description.find("exposedParameters"); exposed != description.end()) {
        if (!exposed->is_object()) return fail(error, name, "\"exposedParameters\" must be an object");
        for (auto it = exposed->begin(); it != exposed->end(); ++it) {
            if (!it.value().is_string())
                return fail(error, name, "exposedParameters." + it.key() + " must name a group");
            auto group = mixer->findGroup(it.value().get<std::string>());
            if (!group)
                return fail(error, name,
                            "exposedParameters." + it.key() + ": unknown group \"" +
                                it.value().get<std::string>() + "\"");
            // The volume is read back from the group, after clamping: a file value of 30 is
            // remembered as 20, and clearFloat() returns to that.
            mixer->exposed_[it.key()] = Exposed{group.get(), group->volume()};
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::loadFile(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(error, file, "cannot open file");
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
    if (description.is_discarded()) return fail(error, file, "not valid JSON");
    return fromJson(description, file, error);
}

std::shared_ptr<AudioMixer> AudioMixer::createDefault(const std::string& name) {
    return fromJson({{"groups", {{{"name", "Master"}}}}, {"exposedParameters", {{"Volume", "Master"}}}},
                    name);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::masterGroup() {
    // Aliasing constructor: the result points at the group but shares ownership of the whole
    // mixer. front() is valid because fromJson() refuses an empty group list.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), groups_.front().get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::findGroup(const std::string& groupName) {
    for (auto& g : groups_)
        if (g->name() == groupName) return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g.get());
    return nullptr;
}

std::vector<std::string> AudioMixer::groupNames() const {
    std::vector<std::string> names;
    for (auto& g : groups_) names.push_back(g->name());
    return names;
}

bool AudioMixer::setFloat(const std::string& parameter, float value) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second.group->setVolume(value);
    return true;
}

bool AudioMixer::getFloat(const std::string& parameter, float& value) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    // Reads the group itself, so after setFloat(parameter, 50) the answer is the clamped 20, and
    // two parameters on one group see each other's changes.
    value = it->second.group->volume();
    return true;
}

bool AudioMixer::clearFloat(const std::string& parameter) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second.group->setVolume(it->second.authoredVolume);
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> names;
    // Sorted by name, as exposed_ is a std::map; groupNames() keeps the file's order instead.
    for (auto& [name, e] : exposed_) names.push_back(name);
    return names;
}

}  // namespace engine
