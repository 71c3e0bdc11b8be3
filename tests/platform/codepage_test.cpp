// Code page 850 and the host's UTF-8: what comes through each way, what is transliterated,
// and what becomes '?'.
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using namespace std::string_literals;

struct ToCp850Case {
    const char* what;
    std::string utf8;
    std::string cp850;
};

const ToCp850Case kToCp850Cases[] = {
    {"accents the code page has", "na\u00efve caf\u00e9 \u00fcmlaut", "na\x8Bve caf\x82 \x81mlaut"},
    {"capitals the code page has", "\u00c0\u00c9\u00ce\u00d5\u00dc\u00d1\u00c7\u00c5\u00d8\u00c6",
     "\xB7\x90\xD7\xE5\x9A\xA5\x80\x8F\x9D\x92"},
    {"letters and signs the code page has", "\u00df\u00f8\u00e5\u00e6\u00a3\u00a5\u00bd\u00b5\u00bf\u00ab\u00a0",
     "\xE1\x9B\x86\x91\x9C\xBE\xAB\xE6\xA8\xAE\xFF"},
    {"ASCII, controls included", "Office LAN\t1\n", "Office LAN\t1\n"},
    {"accented letters it lacks keep their letter", "\u0151 \u0141\u00f3d\u017a \u015e", "o L\xA2" "dz S"},
    {"signs it lacks spelled out", "\u20ac \u201cq\u201d \u2026 \u0153", "EUR \"q\" ... oe"},
    {"scripts it lacks", "\u4e2d\u6587 \u03a9", "?? ?"},
    {"right-to-left override", "\u202eRTL", "?RTL"},
    {"the other bidirectional controls",
     "\u202a\u202b\u202c\u202d\u200e\u200f\u2066\u2067\u2068\u2069\u061c", "???????????"},
    {"a byte that starts no character", "a\x80z", "a?z"},
    {"a lead byte without its continuation", "\xC3(", "?("},
    {"a character cut off at the end", "ok\xE2\x80", "ok?"},
    {"a surrogate, byte by byte", "\xED\xA0\x80", "???"},
    {"an overlong form, byte by byte", "\xC0\xAF", "??"},
    {"bytes UTF-8 never has", "\xFE\xFF", "??"},
};

class Utf8ToCp850 : public testing::TestWithParam<const char*> {};

// The same text gives the same bytes whichever locale the process has set: the C locale it
// starts in, as much as the one a toolkit sets from the environment.
TEST_P(Utf8ToCp850, KeepsWhatTheCodePageHasAndStandsInForTheRest)
{
    // setlocale returns null for a locale the host does not have; the test then fails here instead
    // of running under the previous locale.
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr);
    for (const ToCp850Case& c : kToCp850Cases)
        EXPECT_EQ(platform::Utf8ToCp850(c.utf8), c.cp850) << c.what;
}

// A test name may hold only letters, digits and underscores, so "C.UTF-8" needs a spelling of its
// own.
INSTANTIATE_TEST_SUITE_P(CodePage, Utf8ToCp850, testing::Values("C", "C.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& test) { return test.index == 0 ? "C" : "CUtf8"; });

// Every character of the code page comes back from Unicode as the byte it was.
TEST(CodePage, EveryByteComesBackThroughUnicode)
{
    // Two bytes that converted to the same character would show up here, as at most one of them
    // could come back unchanged. Byte 0 is left out.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string cp850(1, static_cast<char>(byte));
        EXPECT_EQ(platform::Utf8ToCp850(platform::Cp850ToUtf8(cp850)), cp850) << "byte " << byte;
    }
}

TEST(CodePage, ConvertsTextAndTheControlGlyphs)
{
    // Bytes 0x19 and 0x18 become arrows only on request; without AsGlyphs, the newline in the next
    // check stays a newline.
    EXPECT_EQ(platform::Cp850ToUtf8("\x19\x18", platform::Controls::AsGlyphs), "\u2193\u2191");
    EXPECT_EQ(platform::Cp850ToUtf8("is \nthere"), "is \nthere");
    EXPECT_EQ(platform::Cp850ToUtf8("\x81\x9c"), "\u00fc\u00a3");
    EXPECT_EQ(platform::Utf8ToCp850("M\u00fcller \u00a3"), "M\x81ller \x9c");
    // One '?' for the character, not one for each of its three UTF-8 bytes.
    EXPECT_EQ(platform::Utf8ToCp850("\u4e2d"), "?") << "what the code page lacks";
}

struct CopyCase {
    const char* what;
    std::string utf8;
    // The whole buffer's size, its NUL included.
    unsigned long size;
    std::string copied;
};

TEST(CodePage, CopiesCutToTheBufferWithItsNul)
{
    const CopyCase cases[] = {
        {"fits", "caf\u00e9", 8, "caf\x82"},
        {"cut after the conversion, a character a byte", "caf\u00e9s", 5, "caf\x82"},
        {"one byte holds only the NUL", "caf\u00e9", 1, ""},
    };
    for (const CopyCase& c : cases) {
        // Filled with a byte other than NUL, so a missing terminator shows up as extra text in the
        // comparison.
        std::string buffer(c.size, '\xAA');
        // Cutting the text still counts as success. In the second case, six UTF-8 bytes become
        // five code page bytes, and a size of 5 keeps four of them plus the NUL. Cutting the UTF-8
        // to four bytes first would have split the accented letter.
        ASSERT_TRUE(platform::CopyAsCp850(c.utf8, buffer.data(), c.size)) << c.what;
        EXPECT_EQ(std::string(buffer.c_str()), c.copied) << c.what;
    }
    char none = 'x';
    // With size 0 there is no room even for the NUL, so the call must fail and leave the byte
    // untouched; a null buffer is refused whatever its size.
    EXPECT_FALSE(platform::CopyAsCp850("x", &none, 0));
    EXPECT_FALSE(platform::CopyAsCp850("x", nullptr, 8));
    EXPECT_EQ(none, 'x');
}

} // namespace
