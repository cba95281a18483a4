/*
 * Gives sound and music names as compile-time C strings.
 */
#pragma once

namespace Game::Const {

// Names of the built-in clips, looked up as "Audio/" + name. A name ending in "_" is a family the
// caller completes with a number.
class AudioConst {
  public:
    static constexpr const char* MUSIC_MAIN_VIEW = "music_main_view";
    // The numbered songs are complete names, used as they stand, unlike the families ending in
    // "_".
    static constexpr const char* MUSIC_MUSIC_1 = "music_music_1";
    static constexpr const char* MUSIC_MUSIC_2 = "music_music_2";
    static constexpr const char* MUSIC_MUSIC_3 = "music_music_3";
    static constexpr const char* MUSIC_MUSIC_4 = "music_music_4";
    static constexpr const char* MUSIC_MUSIC_5 = "music_music_5";
    static constexpr const char* MUSIC_MUSIC_6 = "music_music_6";
    static constexpr const char* TOUCH = "sound_touch";
    static constexpr const char* EGG_BREAK = "sound_egg_break";
    static constexpr const char* EGG_CREATE = "sound_egg_create";
    // Make a std::string of it before appending: adding an int to the bare pointer would skip
    // characters instead. With "1" appended it becomes "sound_chick_1". PlaySound drops a repeat
    // of the same name within 0.1 seconds, and each completed name counts as its own there.
    static constexpr const char* CHICK = "sound_chick_";
    static constexpr const char* HEN = "sound_hen";
    static constexpr const char* BUBBLE = "sound_bubble";
    static constexpr const char* BUBBLE_BREAK = "sound_bubble_break";
    static constexpr const char* DUCK = "sound_duck";
    static constexpr const char* BALLOON_ADD = "sound_balloon_add";
    static constexpr const char* BALLOON_FULL = "sound_balloon_full";
    static constexpr const char* BALLOON_FLY = "sound_balloon_fly";
    static constexpr const char* BALLOON_EXPLODE = "sound_balloon_explode";
    static constexpr const char* FIREWORKS_FIRE = "sound_fireworks_fire";
    // Also a family: without its number this is only a prefix.
    static constexpr const char* FIREWORKS_EXPLODE = "sound_fireworks_explode_";
};

}  // namespace Game::Const
