#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/LayoutContext.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Sprite.h"

namespace Engine {

// Typed reads of one JSON object of a layout (an object's fields, a component's settings). A
// missing key leaves the value as it was, so components keep their defaults; a key of the wrong
// type is logged with its path through the context and the read returns false.
class LayoutSettings {
  public:
    LayoutSettings(const nlohmann::json& object, LayoutContext& ctx) : object_(object), ctx_(ctx) {}

    // Null when the key is absent (or the settings are not an object at all).
    const nlohmann::json* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

    bool Read(std::string_view key, bool& out);
    bool Read(std::string_view key, float& out);
    bool Read(std::string_view key, int& out);
    bool Read(std::string_view key, std::string& out);
    bool Read(std::string_view key, Vec2& out);   // [x, y]
    bool Read(std::string_view key, Vec3& out);   // [x, y, z]
    bool Read(std::string_view key, Color& out);  // [r, g, b, a]
    // An integer in [lowest, highest].
    bool ReadInRange(std::string_view key, int lowest, int highest, int& out);
    // 32 layer bits, written signed or unsigned.
    bool ReadMask(std::string_view key, int& out);
    // A sprite reference resolved through the context; a missing sprite leaves out null.
    bool ReadSprite(std::string_view key, std::shared_ptr<const Sprite>& out);

    // One of a fixed set of names ("alpha" | "additive").
    template <class E>
    bool ReadChoice(std::string_view key,
                    std::initializer_list<std::pair<std::string_view, E>> names, E& out) {
        const nlohmann::json* v = Find(key);
        if (!v) return true;
        if (v->is_string())
            for (const auto& [name, value] : names)
                if (v->get_ref<const std::string&>() == name) {
                    out = value;
                    return true;
                }
        return ctx_.WrongType(key, ChoiceList(names));
    }

    LayoutContext& context() { return ctx_; }

  private:
    bool ReadFloats(std::string_view key, float* out, std::size_t count);
    template <class E>
    static std::string ChoiceList(std::initializer_list<std::pair<std::string_view, E>> names) {
        std::string text;
        for (const auto& [name, value] : names) {
            (void)value;
            text += text.empty() ? "one of \"" : ", \"";
            text += name;
            text += '"';
        }
        return text;
    }

    const nlohmann::json& object_;
    LayoutContext& ctx_;
};

}  // namespace Engine
