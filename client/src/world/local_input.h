#pragma once
// What the player's mouse and keys left for the next control reading.
#include <array>
#include <cstdint>
#include <optional>

namespace ov::world {

struct LocalInput {
    std::optional<float> aim_angle;          // radians from the local ship to the mouse while the right button is held
    std::int64_t pending_target = -1;        // target code chosen by a click or `set_pending_target`; -1 none
    std::array<bool, 9> number_key_latch{};  // number keys 1 to 9 down at the previous reading
    bool debug_server_pos = false;
};

// Whether a control holds the keyboard focus (the player is typing), when the game keys mean nothing. The maps
// ask it too before they take a key.
bool is_text_input_focused();

}  // namespace ov::world
