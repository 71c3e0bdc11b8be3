#include "platform/profile/profile_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ParseProfile;
using platform::ProfileData;
using platform::SerializeProfile;
using namespace std::string_literals;

namespace {

using Entries = std::vector<std::vector<std::string>>; // {app, key, value}

// Sets the entries in list order, so the order of the list is part of the test data. at() throws
// on a triple that is too short, which fails the test instead of reading out of bounds.
ProfileData Build(const Entries& entries)
{
    ProfileData data;
    for (const auto& e : entries)
        data.Set(e.at(0), e.at(1), e.at(2));
    return data;
}

std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because an unsigned char wraps from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

} // namespace

TEST(ProfileText, EveryByteValueRoundTrips)
{
    const std::string bytes = AllBytes();
    const ProfileData data = Build({{"app", "all", bytes}, {"app", "nul", std::string(3, '\0')}});
    const auto parsed = ParseProfile(SerializeProfile(data));
    EXPECT_FALSE(parsed.damaged);
    EXPECT_EQ(*parsed.data.Find("app", "all"), bytes);
    // Comparing the whole data also covers the "nul" entry, which is not looked up by itself.
    EXPECT_EQ(parsed.data, data);
}

TEST(ProfileText, NamesThatLookLikeSyntaxRoundTrip)
{
    // Every byte but NUL can stand in a name, since names are NUL-terminated texts.
    const std::string high = "\x80\xff\x9b name";
    // Brackets, equals signs, quotes, outer blanks, comment marks and line breaks would be taken
    // as syntax or trimmed if written bare. substr(1) drops byte 0 and leaves 1 to 255 for the
    // key.
    const ProfileData data = Build({
        {"PM_Workplace:Location", "<WP_DESKTOP>", "x"},
        {"[section]", "key = value", "\"quoted\""},
        {" padded ", "#comment", "\\"},
        {";semi", "\"", ""},
        {high, AllBytes().substr(1), "v"},
        {"tab\tand\nnewline", "\r", "\n"},
    });
    const auto parsed = ParseProfile(SerializeProfile(data));
    EXPECT_FALSE(parsed.damaged);
    EXPECT_EQ(parsed.data, data);
}

// Names and values that begin with the bytes of a byte-order mark are written so that none
// opens a line, and read back whole.
TEST(ProfileText, ByteOrderMarkBytesInNamesRoundTrip)
{
    const std::string mark = "\xEF\xBB\xBF";
    const ProfileData data = Build({{mark + "app", mark + "key", mark}, {mark, mark, mark + "v"}});
    const auto parsed = ParseProfile(SerializeProfile(data));
    EXPECT_FALSE(parsed.damaged);
    EXPECT_EQ(parsed.data, data);
}

TEST(ProfileText, KeyAndApplicationOrderIsKept)
{
    // Neither order is alphabetical and the applications alternate, so a sorted container would
    // put alpha before zeta and key a before b, and fail here.
    const ProfileData data = Build({{"zeta", "b", "1"}, {"alpha", "z", "2"}, {"zeta", "a", "3"}, {"alpha", "y", "4"}});
    const auto parsed = ParseProfile(SerializeProfile(data));
    // ASSERT rather than EXPECT, since the indexing below needs the entries to exist.
    ASSERT_EQ(parsed.data.Apps().Entries().size(), 2u);
    EXPECT_EQ(parsed.data.Apps().Entries()[0].name, "zeta");
    const auto& zeta = parsed.data.Apps().Entries()[0].value.Entries();
    ASSERT_EQ(zeta.size(), 2u);
    EXPECT_EQ(zeta[0].name, "b");
    EXPECT_EQ(zeta[1].name, "a");
}

TEST(ProfileText, WrittenFileIsPlainAscii)
{
    const std::string text = SerializeProfile(Build({{"\xE9t\xE9", "k\x01", AllBytes()}}));
    for (const char c : text) {
        // Where char is signed, 0xE9 is -23; the cast makes both the range check and the printed
        // number use 233.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << int(byte);
    }
}

// Hand-written files: what a person may type and what damage leaves behind.
struct ParseCase {
    const char* name;
    // A std::string, not a char pointer, so that text with NUL bytes keeps its full length.
    std::string text;
    Entries expected;
    bool damaged;

    // GoogleTest finds this by argument-dependent lookup and shows the case name in place of the
    // object's raw bytes.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ProfileTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ProfileTextParse, KeepsWhatCanBeRead)
{
    const auto& c = GetParam();
    const auto parsed = ParseProfile(c.text);
    EXPECT_EQ(parsed.damaged, c.damaged);
    EXPECT_EQ(parsed.data, Build(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileTextParse,
    ::testing::Values(
        ParseCase{"Empty", "", {}, false},
        ParseCase{"CommentsBlanksAndCrLf",
                  "# c\r\n; c\r\n\r\n  [ a ]  \r\n  k  =  \"v\"  \r\n",
                  {{"a", "k", "v"}}, false},
        ParseCase{"HexInEitherCase", "[a]\nk = \"\\x0a\\xFf\\\\\\\"\"\n",
                  {{"a", "k", std::string("\n\xff\\\"")}}, false},
        ParseCase{"QuotedNames", "[\"a]b\"]\n\"k=1\" = \"v\"\n", {{"a]b", "k=1", "v"}}, false},
        ParseCase{"HighBytesInBareName", "[\xe9t\xe9]\nk = \"v\"\n", {{"\xe9t\xe9", "k", "v"}}, false},
        ParseCase{"EmptySectionIsDropped", "[a]\n[b]\nk = \"v\"\n", {{"b", "k", "v"}}, false},
        ParseCase{"RepeatedSectionsMerge", "[a]\nx = \"1\"\n[b]\ny = \"2\"\n[a]\nz = \"3\"\n",
                  {{"a", "x", "1"}, {"a", "z", "3"}, {"b", "y", "2"}}, false},
        ParseCase{"NoFinalNewline", "[a]\nk = \"v\"", {{"a", "k", "v"}}, false},
        ParseCase{"TruncatedInValue", "[a]\nx = \"1\"\ny = \"12", {{"a", "x", "1"}}, true},
        ParseCase{"TruncatedInEscape", "[a]\nx = \"1\"\ny = \"\\x4", {{"a", "x", "1"}}, true},
        ParseCase{"UnknownEscape", "[a]\nx = \"\\n\"\ny = \"2\"\n", {{"a", "y", "2"}}, true},
        ParseCase{"BadHexDigit", "[a]\nx = \"\\xg0\"\ny = \"2\"\n", {{"a", "y", "2"}}, true},
        ParseCase{"GarbageLines", "[a]\nx = \"1\"\n\x01\x02 garbage\n= \"v\"\nz\ny = \"2\"\n",
                  {{"a", "x", "1"}, {"a", "y", "2"}}, true},
        ParseCase{"UnquotedValue", "[a]\nx = 1\ny = \"2\"\n", {{"a", "y", "2"}}, true},
        ParseCase{"TextAfterValue", "[a]\nx = \"1\" junk\n", {}, true},
        ParseCase{"KeyBeforeAnySection", "x = \"1\"\n[a]\ny = \"2\"\n", {{"a", "y", "2"}}, true},
        // The keys under an unreadable header belong to no known application; they must not
        // land in the section before it.
        ParseCase{"BadHeaderDropsItsKeys", "[a]\nx = \"1\"\n[b\ny = \"2\"\n[c]\nz = \"3\"\n",
                  {{"a", "x", "1"}, {"c", "z", "3"}}, true},
        ParseCase{"EmptyNames", "[\"\"]\nx = \"1\"\n[a]\n\"\" = \"2\"\ny = \"3\"\n", {{"a", "y", "3"}}, true},
        ParseCase{"DuplicateKeyLaterWinsInFirstPlace", "[a]\nx = \"1\"\ny = \"2\"\nx = \"3\"\n",
                  {{"a", "x", "3"}, {"a", "y", "2"}}, true},
        ParseCase{"NulBytesInLine", "[a]\nx\0y = \"1\"\nz = \"\0\"\n"s,
                  {{"a", "z", std::string(1, '\0')}}, true},
        // A UTF-8 byte-order mark, as some editors write one, opens the first line.
        ParseCase{"ByteOrderMarkBeforeTheFirstSection", "\xEF\xBB\xBF[a]\nk = \"v\"\n", {{"a", "k", "v"}}, false},
        ParseCase{"ByteOrderMarkBeforeAComment", "\xEF\xBB\xBF# c\r\n[a]\r\nk = \"v\"\r\n", {{"a", "k", "v"}}, false},
        ParseCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}, false},
        ParseCase{"ByteOrderMarkAndALineEnd", "\xEF\xBB\xBF\r\n", {}, false},
        // Two such files joined: the second one's mark opens a line inside.
        ParseCase{"ByteOrderMarkOfAJoinedFile", "\xEF\xBB\xBF[a]\nx = \"1\"\n\xEF\xBB\xBF[b]\ny = \"2\"\n",
                  {{"a", "x", "1"}, {"b", "y", "2"}}, false},
        // Elsewhere the same bytes are text: in a value they stand for themselves.
        ParseCase{"ByteOrderMarkInAValue", "[a]\nk = \"\xEF\xBB\xBF\"\n", {{"a", "k", "\xEF\xBB\xBF"}}, false},
        ParseCase{"CutByteOrderMark", "\xEF\xBB[a]\nk = \"v\"\n", {}, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ProfileText, HugeValueIsReadWhole)
{
    // 4 << 20 is 4,194,304 bytes, all outside printable ASCII, so the writer has to escape each
    // one. The small entry after it shows that parsing goes on correctly past the huge value.
    const std::string huge(4 << 20, '\x80');
    const auto parsed = ParseProfile(SerializeProfile(Build({{"a", "huge", huge}, {"b", "k", "v"}})));
    EXPECT_FALSE(parsed.damaged);
    EXPECT_EQ(*parsed.data.Find("a", "huge"), huge);
    EXPECT_EQ(*parsed.data.Find("b", "k"), "v");
}
