#pragma once
// Enumerations named by a table in value order. Internal to platform/ads.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace nn::adnet::detail {

template <typename E, std::size_t N>
const char* nameIn(const std::array<const char*, N>& names, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : "?";
}

template <typename E, std::size_t N>
std::optional<E> valueIn(const std::array<const char*, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace nn::adnet::detail
