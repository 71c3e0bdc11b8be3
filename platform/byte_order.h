// Little-endian integers in byte buffers. The packed tables of the statistics calls and the
// values the program stores in profiles keep their multi-byte fields little-endian whatever the
// host's byte order, at any alignment, so fields are read and written byte by byte here and
// never by casting a pointer.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

template <typename Byte>
concept ByteOfBuffer = std::same_as<Byte, char> || std::same_as<Byte, unsigned char> ||
                       std::same_as<Byte, std::byte>;

// The integer of type T whose sizeof(T) bytes start at p, lowest byte first.
template <std::integral T, ByteOfBuffer Byte>
constexpr T LoadLe(const Byte* p)
{
    using Bits = std::make_unsigned_t<T>;
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<Bits>(bits | static_cast<Bits>(static_cast<unsigned char>(p[i])) << (8 * i));
    return static_cast<T>(bits);
}

// Writes value into the sizeof(T) bytes that start at p, lowest byte first.
template <std::integral T, ByteOfBuffer Byte>
constexpr void StoreLe(Byte* p, T value)
{
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<Byte>((bits >> (8 * i)) & 0xFF);
}
