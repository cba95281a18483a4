/*
 * Keeps the running state of one layout build: where in the JSON it is, how many problems it met,
 * and which faults were already reported. Scopes lengthen the path and cut it back, and Report
 * puts that path into each line. The resolvers ask the callbacks supplied from outside and
 * remember failures, so that one broken archive does not flood the log. Fix-ups queue up until the
 * builder either runs or drops them.
 */
#include "platform/assets/LayoutContext.h"

#include <algorithm>

#include "platform/assets/ComponentRegistry.h"

namespace Engine {

LayoutContext::LayoutContext(std::string source, SpriteResolver resolver)
    : resolveSprite(std::move(resolver)), source_(std::move(source)) {}

const ComponentRegistry& LayoutContext::components() const {
    return registry ? *registry : ComponentRegistry::Shared();
}

std::string LayoutContext::PathTo(std::string_view key) const {
    // No leading dot at the top: "rect" stays "rect", while below "children[2]" it becomes
    // "children[2].rect".
    if (path_.empty()) return std::string(key);
    std::string out = path_;
    out += '.';
    out += key;
    return out;
}

LayoutContext::Scope::Scope(LayoutContext& ctx, std::string_view key)
    : ctx_(ctx), length_(ctx.path_.size()) {
    // The old length was saved before this, and the destructor cuts back to it, so scopes must end
    // in the reverse order of their creation.
    ctx_.path_ = ctx_.PathTo(key);
}

LayoutContext::Scope::Scope(LayoutContext& ctx, std::size_t index)
    : ctx_(ctx), length_(ctx.path_.size()) {
    ctx_.path_ += '[' + std::to_string(index) + ']';
}

void LayoutContext::Report(LogLevel level, std::string_view path, std::string_view message) {
    // Warnings count as well as errors, so RunFactory takes either as an explanation from the
    // factory.
    ++problems_;
    std::string line = source_;
    line += ": ";
    // The top object has no path of its own.
    line += path.empty() ? std::string_view("(top)") : path;
    line += ": ";
    line += message;
    Log::Write(level, line);
}

bool LayoutContext::WrongType(std::string_view key, std::string_view expected) {
    Report(LogLevel::Error, PathTo(key), "expected " + std::string(expected));
    return false;
}

std::shared_ptr<const Sprite> LayoutContext::ResolveSprite(std::string_view ref,
                                                           std::string_view path) {
    std::shared_ptr<const Sprite> sprite = resolveSprite ? resolveSprite(ref) : nullptr;
    // A reference already known to be missing returns here, neither logged nor counted again. For
    // a:x, a:y, a:x the first is logged, the second is counted as one more, and the third adds
    // nothing.
    if (sprite || !missingSprites_.emplace(ref).second) return sprite;
    // An archive that did not open, or a damaged page, takes all its sprites with it: the
    // first says where, the rest are counted.
    const std::string_view archive = ref.substr(0, ref.find(':'));
    // A reference without ':' stands as an archive of its own, since the substring then keeps the
    // whole text.
    auto counted = std::find_if(missingFrom_.begin(), missingFrom_.end(),
                                [&](const MissingFrom& m) { return m.archive == archive; });
    if (counted != missingFrom_.end()) {
        ++counted->more;
        ++problems_;  // a problem still, only not a line of its own
    } else {
        missingFrom_.push_back({std::string(archive), 0});
        Report(LogLevel::Warning, path, "no sprite \"" + std::string(ref) + "\"");
    }
    return sprite;
}

void LayoutContext::ReportMissingSpriteCounts() {
    for (const MissingFrom& m : missingFrom_) {
        if (m.more == 0) continue;
        Log::Warning(source_ + ": and " + std::to_string(m.more) + " more sprite" +
                     (m.more == 1 ? "" : "s") + " missing from \"" + m.archive + "\"");
    }
    // The set of missing references is kept, so a sprite already reported stays quiet even after
    // this.
    missingFrom_.clear();
}

std::shared_ptr<const SkeletonData> LayoutContext::ResolveSkeleton(std::string_view ref,
                                                                   std::string_view path) {
    if (auto it = skeletons_.find(ref); it != skeletons_.end()) return it->second;
    std::string error;
    std::shared_ptr<const SkeletonData> data =
        resolveSkeleton ? resolveSkeleton(ref, error) : nullptr;
    if (!data) {
        const std::string name(ref);
        Report(LogLevel::Error, path,
               (error.empty() ? "no skeleton \"" + name + "\""
                              : "skeleton \"" + name + "\": " + error) +
                   "; the figure is left empty");
    }
    // Null is stored too, so a failed skeleton is neither looked up nor reported a second time.
    skeletons_.emplace(ref, data);
    return data;
}

void LayoutContext::ReportUnknownComponent(std::string_view type) {
    if (unknownTypes_.emplace(type).second)
        Report(LogLevel::Warning, PathTo("type"),
               "unknown component type \"" + std::string(type) + "\", skipped");
}

void LayoutContext::RunFixups() {
    // A fix-up may defer more; those run in this same pass.
    for (std::size_t i = 0; i < fixups_.size(); ++i) {
        // Moved out before the call because a fix-up that defers another may make the vector
        // reallocate, which would destroy the function while it runs.
        Fixup fixup = std::move(fixups_[i]);
        fixup(*this);
    }
    fixups_.clear();
}

}  // namespace Engine
