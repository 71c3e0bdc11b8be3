// The little-endian codec against byte images written out by hand, at odd offsets and over
// each kind of byte buffer the program uses.
#include "platform/byte_order.h"
#include "platform/pmtypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Image {
    const char* what;
    std::vector<unsigned char> bytes;
    std::uint64_t bits; // the value's bits, lowest byte first in bytes
};

const std::vector<Image> kImages = {
    {"two bytes", {0x34, 0x12}, 0x1234},
    {"two bytes, high bit set", {0xFE, 0xFF}, 0xFFFE},
    {"four bytes", {0x78, 0x56, 0x34, 0x12}, 0x12345678},
    {"four bytes, high bit set", {0x00, 0x00, 0x00, 0x80}, 0x80000000},
};

// Places the image one byte into a buffer of Byte, so no field is aligned.
template <typename Byte>
std::vector<Byte> Unaligned(const std::vector<unsigned char>& bytes)
{
    std::vector<Byte> buffer(bytes.size() + 2, Byte{0x55});
    for (std::size_t i = 0; i < bytes.size(); ++i)
        buffer[i + 1] = static_cast<Byte>(bytes[i]);
    return buffer;
}

template <typename T, typename Byte>
void CheckImage(const Image& image)
{
    const std::vector<Byte> stored = Unaligned<Byte>(image.bytes);
    EXPECT_EQ(LoadLe<T>(stored.data() + 1), static_cast<T>(image.bits)) << image.what;

    std::vector<Byte> written(image.bytes.size() + 2, Byte{0x55});
    StoreLe(written.data() + 1, static_cast<T>(image.bits));
    EXPECT_EQ(written, stored) << image.what << ": the bytes around the field stay as they were";
}

template <typename Byte>
void CheckAll()
{
    for (const Image& image : kImages) {
        if (image.bytes.size() == 2) {
            CheckImage<std::uint16_t, Byte>(image);
            CheckImage<std::int16_t, Byte>(image);
        } else {
            CheckImage<std::uint32_t, Byte>(image);
            CheckImage<std::int32_t, Byte>(image);
        }
    }
}

TEST(ByteOrder, FieldsMatchTheirByteImagesInEveryBufferKind)
{
    CheckAll<char>();
    CheckAll<unsigned char>();
    CheckAll<std::byte>();
}

TEST(ByteOrder, SignedFieldsKeepTheirSign)
{
    const std::array<char, 2> minusTwo = {'\xFE', '\xFF'};
    EXPECT_EQ(LoadLe<SHORT>(minusTwo.data()), -2);
    std::array<BYTE, 4> stored{};
    StoreLe(stored.data(), LONG{-47});
    EXPECT_EQ(stored, (std::array<BYTE, 4>{0xD1, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(LoadLe<LONG>(stored.data()), -47);
}

} // namespace
