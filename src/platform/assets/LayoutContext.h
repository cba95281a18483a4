#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Log.h"
#include "platform/render/Sprite.h"

namespace Engine {

class ComponentRegistry;
class SkeletonData;

// What one layout build needs from outside, and what it keeps while it runs: the JSON path it is
// at (so every log line says where the fault is), the fix-ups that wait for the whole tree, and a
// count of the problems it found. Use one context per build.
class LayoutContext {
  public:
    using SpriteResolver = std::function<std::shared_ptr<const Sprite>(std::string_view ref)>;
    // Null with `error` empty when no archive has the skeleton; null with the reason when the
    // asset is there but damaged.
    using SkeletonResolver = std::function<std::shared_ptr<const SkeletonData>(std::string_view ref,
                                                                               std::string& error)>;
    using Fixup = std::function<void(LayoutContext&)>;

    explicit LayoutContext(std::string source, SpriteResolver resolver = {});

    // Finds "assets/sprite/common:btn_music"; returns null when there is no such sprite.
    SpriteResolver resolveSprite;
    // Finds "assets/sprite/ins_player1:player1" the same way.
    SkeletonResolver resolveSkeleton;
    // The factories to build with; null means ComponentRegistry::Shared().
    const ComponentRegistry* registry = nullptr;

    // The archive path the layout came from, the start of every log line.
    const std::string& source() const { return source_; }
    const ComponentRegistry& components() const;

    // The JSON path of what is being read ("children[2].components[0]"), and a key below it.
    const std::string& path() const { return path_; }
    std::string PathTo(std::string_view key) const;

    // Steps into a key or an array element for as long as it lives.
    class Scope {
      public:
        Scope(LayoutContext& ctx, std::string_view key);
        Scope(LayoutContext& ctx, std::size_t index);
        ~Scope() { ctx_.path_.resize(length_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        LayoutContext& ctx_;
        std::size_t length_;
    };

    // Logs "<source>: <path>: <message>" and counts it.
    void Report(LogLevel level, std::string_view path, std::string_view message);
    // A setting of the wrong type: logged as an error; always false, for `return ctx.WrongType`.
    bool WrongType(std::string_view key, std::string_view expected);
    int problemCount() const { return problems_; }

    // The sprite for a reference, through resolveSprite. Only the first missing sprite of each
    // archive (the part of the reference before ':') is logged; later ones are counted.
    std::shared_ptr<const Sprite> ResolveSprite(std::string_view ref, std::string_view path);
    // One line per archive that had more than one sprite missing, with how many more; the
    // build calls it at its end.
    void ReportMissingSpriteCounts();
    // The skeleton for a reference, through resolveSkeleton, asked once per reference in a build:
    // objects that share a figure share its data. A missing or damaged one is null, with one
    // error line at the path of its first use.
    std::shared_ptr<const SkeletonData> ResolveSkeleton(std::string_view ref,
                                                        std::string_view path);
    // An unknown component type is logged once per type.
    void ReportUnknownComponent(std::string_view type);

    // Work that needs the finished tree (references by path); RunFixups runs it in order.
    void Defer(Fixup fixup) { fixups_.push_back(std::move(fixup)); }
    void RunFixups();
    void DropFixups() { fixups_.clear(); }

  private:
    std::string source_;
    std::string path_;
    int problems_ = 0;
    std::set<std::string, std::less<>> missingSprites_;
    struct MissingFrom {
        std::string archive;
        int more = 0;  // missing after the first, which was logged
    };
    std::vector<MissingFrom> missingFrom_;  // in the order of their first line
    std::set<std::string, std::less<>> unknownTypes_;
    std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> skeletons_;
    std::vector<Fixup> fixups_;
};

}  // namespace Engine
