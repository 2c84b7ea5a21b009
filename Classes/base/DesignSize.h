#pragma once
// The game's design resolution: every screen is laid out in a portrait frame of
// 1536 x 2048 design units (taller screens show more above and below).

namespace design {

inline constexpr float kWidth = 1536.0f;
inline constexpr float kHeight = 2048.0f;

} // namespace design
