// Name lists: the walk over delivered bytes, and lists built name by name walked back.
#include "platform/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The views in names point at string literals, so they outlive the case that holds them.
struct WalkCase {
    const char* what;
    std::string bytes;
    std::vector<std::string_view> names;
};

TEST(NameList, WalkTakesEachNameUpToItsNul)
{
    // The s suffix gives each string its full length; a plain literal would be cut at its first
    // NUL. "B\x81" and "cher" are separate literals because the hex escape would otherwise take
    // the c as another digit.
    const std::vector<WalkCase> cases = {
        {"no bytes", ""s, {}},
        {"names each with its NUL", "alpha\0beta\0"s, {"alpha", "beta"}},
        {"a last name without its NUL ends with the bytes", "alpha\0bet"s, {"alpha", "bet"}},
        {"two NULs in a row are an empty name", "alpha\0\0beta\0"s, {"alpha", "", "beta"}},
        {"a lone NUL is one empty name", "\0"s, {""}},
        {"bytes above 127 belong to the name", "B\x81" "cher\0"s, {"B\x81" "cher"}},
    };
    for (const WalkCase& c : cases)
        EXPECT_EQ(SplitNameList(c.bytes), c.names) << c.what;
}

TEST(NameList, BuiltListWalksBackToItsNames)
{
    const std::vector<std::string> names = {"PM_Workplace:Location", "<APP:alpha>", "x"};
    std::string list;
    for (const std::string& name : names)
        AppendToNameList(list, name);
    EXPECT_EQ(list, "PM_Workplace:Location\0<APP:alpha>\0x\0"s);
    // The walk hands out views, so list has to stay alive and unchanged until they are copied into
    // strings for the comparison.
    const auto walked = SplitNameList(list);
    EXPECT_EQ(std::vector<std::string>(walked.begin(), walked.end()), names);
}

} // namespace
