// Feeds arbitrary bytes to the settings store as its file. A file it cannot use is one log line
// and an empty store; a file it can use reads back the same, by every getter, after a save and a
// fresh open.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/device/SettingsStore.h"

namespace {

struct Reading {
    bool has;
    int asInt;
    float asFloat;
    std::string asString;
    bool operator==(const Reading&) const = default;
};

// Fallbacks no file holds by chance, so a getter that fell back is told from one that read.
Reading Read(const Engine::SettingsStore& store, const std::string& key) {
    return {store.HasKey(key), store.GetInt(key, -123456789), store.GetFloat(key, -0.125f),
            store.GetString(key, "\x01")};
}

// Containers nested in value, itself counted; stops counting past limit.
int Nesting(const nlohmann::json& value, int limit) {
    if (!value.is_structured()) return 0;
    int deepest = 0;
    if (limit > 1)
        for (const auto& child : value)
            deepest = std::max(deepest, Nesting(child, limit - 1));
    return 1 + deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& log = FuzzSupport::LogCounter::Get();
    auto& scratch = FuzzSupport::ScratchFile::Get();
    const std::string path = scratch.folder() + "/settings.json";
    {
        std::vector<std::uint8_t> bytes(data, data + size);
        scratch.Write(bytes);
        std::filesystem::rename(scratch.path(), path);
    }

    // The keys as the file spells them; the store must answer for each.
    nlohmann::json doc = nlohmann::json::parse(FuzzSupport::AsText(data, size), nullptr, false);
    std::vector<std::string> keys{"", "volume", "x"};
    constexpr int kMax = Engine::SettingsStore::kMaxNesting;
    bool usable = !doc.is_discarded() && doc.is_object();
    bool tooDeep = usable && Nesting(doc, kMax + 1) > kMax;
    if (usable)
        for (const auto& [key, value] : doc.items())
            keys.push_back(key);

    log.Reset();
    Engine::SettingsStore store;
    store.Open(path);
    if (!usable || tooDeep) {
        FUZZ_REQUIRE(log.lines() == 1 && log.warningsOrErrors() == 1);
        for (const std::string& key : keys)
            FUZZ_REQUIRE(!store.HasKey(key));
        if (tooDeep) {
            // Refused rather than corrupt: the file is never replaced.
            FUZZ_REQUIRE(!store.Save());
            std::ifstream in(path, std::ios::binary);
            std::vector<std::uint8_t> kept((std::istreambuf_iterator<char>(in)), {});
            FUZZ_REQUIRE(kept == std::vector<std::uint8_t>(data, data + size));
        }
        return 0;
    }
    FUZZ_REQUIRE(log.lines() == 0);

    std::vector<Reading> before;
    for (const std::string& key : keys) {
        before.push_back(Read(store, key));
        const nlohmann::json* value = doc.contains(key) ? &doc[key] : nullptr;
        FUZZ_REQUIRE(before.back().has == (value != nullptr));
        if (value && value->is_string()) FUZZ_REQUIRE(before.back().asString == *value);
    }

    FUZZ_REQUIRE(store.Save());
    Engine::SettingsStore reopened;
    reopened.Open(path);
    FUZZ_REQUIRE(log.lines() == 0);
    for (std::size_t i = 0; i < keys.size(); ++i)
        FUZZ_REQUIRE(Read(reopened, keys[i]) == before[i]);

    // What was read can be stored again under any key the file had.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!before[i].has || before[i].asString == "\x01") continue;
        FUZZ_REQUIRE(reopened.SetString(keys[i], before[i].asString));
        FUZZ_REQUIRE(reopened.GetString(keys[i]) == before[i].asString);
        break;
    }
    return 0;
}
