/*
 * Reads typed values out of one JSON object, with Find as the common first step. The reads share
 * one contract: an absent key returns true and leaves out alone, a good value is stored, and a bad
 * one goes to WrongType, which logs it and gives the false that is returned. Values are checked in
 * a wider type or a temporary first, so a refused value never changes out.
 */
#include "platform/assets/LayoutSettings.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {
namespace {

// A JSON number that fits a float (a huge one would turn into infinity and poison transforms).
bool ToFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The range test runs on the double, before the cast: 1e39 is finite as a double but beyond
    // the largest float, about 3.4e38.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Integers only: 3.0 or "3" is a mistake in the data, not a value to guess at.
bool ToInt64(const nlohmann::json& v, std::int64_t& out) {
    // Unsigned values are tested first because is_number_integer is true for them too, and reading
    // 2^63 as a signed number would turn it negative.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    out = v.get<std::int64_t>();
    return true;
}

}  // namespace

const nlohmann::json* LayoutSettings::Find(std::string_view key) const {
    // Settings that are not an object behave like an empty one: each read then sees an absent key
    // and succeeds with the default.
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

bool LayoutSettings::Read(std::string_view key, bool& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return true;
    if (!v->is_boolean()) return ctx_.WrongType(key, "true or false");
    out = v->get<bool>();
    return true;
}

bool LayoutSettings::Read(std::string_view key, float& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return true;
    float f = 0.0f;
    if (!ToFloat(*v, f)) return ctx_.WrongType(key, "a number");
    out = f;
    return true;
}

bool LayoutSettings::Read(std::string_view key, int& out) {
    return ReadInRange(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out);
}

bool LayoutSettings::ReadInRange(std::string_view key, int lowest, int highest, int& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return true;
    std::int64_t i = 0;
    // The limits are compared in 64 bits, before narrowing: 4294967296 is refused here, where a
    // cast to int first would have made it 0.
    if (!ToInt64(*v, i) || i < lowest || i > highest)
        return ctx_.WrongType(
            key, "an integer from " + std::to_string(lowest) + " to " + std::to_string(highest));
    out = static_cast<int>(i);
    return true;
}

bool LayoutSettings::ReadMask(std::string_view key, int& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return true;
    std::int64_t i = 0;
    if (!ToInt64(*v, i) || i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::uint32_t>::max())
        return ctx_.WrongType(key, "a 32-bit layer mask");
    // Both spellings of a mask end in the same bits: -1 and 4294967295 each become 0xFFFFFFFF,
    // which is stored as the int -1.
    out = static_cast<int>(static_cast<std::uint32_t>(i));
    return true;
}

bool LayoutSettings::Read(std::string_view key, std::string& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return true;
    if (!v->is_string()) return ctx_.WrongType(key, "a string");
    out = v->get<std::string>();
    return true;
}

// The temporary holds four values, so count must not exceed 4. It is filled completely before out
// is touched: for two floats, [1, "x"] fails at the second element and leaves both old values in
// place.
bool LayoutSettings::ReadFloats(std::string_view key, float* out, std::size_t count) {
    const nlohmann::json* v = Find(key);
    if (!v) return true;
    float values[4] = {};
    bool ok = v->is_array() && v->size() == count;
    for (std::size_t i = 0; ok && i < count; ++i)
        ok = ToFloat((*v)[i], values[i]);
    if (!ok) return ctx_.WrongType(key, "an array of " + std::to_string(count) + " numbers");
    for (std::size_t i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

bool LayoutSettings::Read(std::string_view key, Vec2& out) {
    // Starts from the current value because ReadFloats also returns true for an absent key,
    // without writing; the assignment below then puts the same numbers back. The Vec3 and Color
    // reads rely on this too.
    float f[2] = {out.x, out.y};
    if (!ReadFloats(key, f, 2)) return false;
    out = {f[0], f[1]};
    return true;
}

bool LayoutSettings::Read(std::string_view key, Vec3& out) {
    float f[3] = {out.x, out.y, out.z};
    if (!ReadFloats(key, f, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool LayoutSettings::Read(std::string_view key, Color& out) {
    float f[4] = {out.r, out.g, out.b, out.a};
    if (!ReadFloats(key, f, 4)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool LayoutSettings::ReadSprite(std::string_view key, std::shared_ptr<const Sprite>& out) {
    std::string ref;
    // Needed because Read also succeeds for an absent key; without this test ResolveSprite would
    // still run and replace the sprite already in out. A reference that resolves to no sprite is
    // not a type error, so the result is true with out null.
    if (!Has(key)) return true;
    if (!Read(key, ref)) return false;
    out = ctx_.ResolveSprite(ref, ctx_.PathTo(key));
    return true;
}

}  // namespace Engine
