#pragma once

#include <cstdint>

// Virtual keys and modifier flags of the simulated desktop against X keysyms
// and modifier masks.
namespace vantrell::platform::x11 {

// The keysym a virtual key types without Shift (letters lower case); 0 for
// keys without one.
std::uint32_t keysym_of_vk(std::uint16_t vk);
// The virtual key of a keysym (either case of a letter; left and right
// modifier keys apart); 0 for keysyms without one.
std::uint16_t vk_of_keysym(std::uint32_t keysym);
// The keysym of a UTF-16 unit typed as a character (Latin-1 keysyms for the
// first 256, Unicode keysyms above); 0 for surrogates.
std::uint32_t keysym_of_unit(char16_t unit);
// The X modifier mask of MOD_* flags (Alt = Mod1, Win = Mod4).
std::uint16_t x_modifiers(std::uint32_t win_mods);

}  // namespace vantrell::platform::x11
