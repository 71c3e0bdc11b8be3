// The backward walk to an abstract object's title, on small hand-made records, and on the
// records the catalogue serves.
#include "dialogs/title_walk.h"
#include "platform/byte_order.h"
#include "platform/objects/object_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::vector<BYTE> Bytes(const std::string& text)
{
    // Takes the string's full length, so embedded NULs are kept, and bytes from 0x80 up keep their
    // value when char becomes BYTE.
    return {text.begin(), text.end()};
}

// Four uninterpreted bytes, the class name and its NUL, W, then the object data; W covers the
// record to its end unless given.
std::vector<BYTE> Record(const std::string& className, const std::string& data,
                         std::optional<unsigned> width = std::nullopt, const std::string& head = "\0\0\0\0"s)
{
    // W counts from the class name, not from the record's start. For WPProgram with 11 bytes of
    // data it is 9 + 1 + 2 + 11 = 23, which with the four head bytes reaches the record's end at
    // 27.
    const auto w = static_cast<USHORT>(width.value_or(static_cast<unsigned>(className.size() + 1 + 2 + data.size())));
    std::string widthBytes(sizeof w, '\0');
    // W is stored low byte first whatever the host's byte order, in the two bytes between the
    // class name's NUL and the data.
    StoreLe(widthBytes.data(), w);
    return Bytes(head + className + '\0' + widthBytes + data);
}

struct WalkCase {
    const char* what;
    std::vector<BYTE> record;
    std::optional<std::string> title;
};

TEST(TitleWalk, FindsTheTitleOrStaysInsideTheRecord)
{
    // The s suffix matters, as a plain literal would end at its first NUL. Explicit widths place
    // the search's end: 10 + 2 + 8 stops after "Inside" and its NUL. In the last two cases
    // SpeechObject starts at offset 8, too near the front to go back sixteen bytes, and at offset
    // 16, where going back lands on the first 0xFF byte with no NUL before it.
    const std::vector<WalkCase> cases = {
        {"a title of several characters whose NUL is the last byte", Record("WPProgram", "\x01\0Terminal\0"s),
         "Terminal"},
        {"a one-character title at the end is stepped over", Record("WPProgram", "\0Earlier\0X\0"s), "Earlier"},
        {"bytes below 9 at the end are passed two at a time", Record("WPProgram", "\0Title\0\x05\0"s), "Title"},
        {"the searched part may end before the record does",
         Record("WPProgram", "\0Inside\0\0\0Outside\0"s, 10 + 2 + 8), "Inside"},
        {"a speech object's title stands sixteen bytes in front, any case",
         Record("WPProgram", "\0Narrator voice\0\0\0\0sPeEcHoBjEcT\0"s), "Narrator voice"},
        {"a candidate that only starts like the speech object is the title",
         Record("WPProgram", "\0SpeechObjects\0"s), "SpeechObjects"},
        {"a title without a NUL runs to the record's end", Record("WPProgram", "\0Title"s, 10 + 2 + 3),
         "Title"},
        {"an empty record", {}, std::nullopt},
        {"shorter than the uninterpreted bytes", Bytes("\0\0\0"s), std::nullopt},
        {"no class name", Bytes("\0\0\0\0"s), std::nullopt},
        {"a class name without its NUL", Bytes("\0\0\0\0WPProgram"s), std::nullopt},
        {"W cut off", Bytes("\0\0\0\0WPProgram\0\x20"s), std::nullopt},
        {"W reaching past the record", Record("WPProgram", "\0Title\0"s, 0xFFFF), std::nullopt},
        {"no byte of 9 or more on the way back", Record("", "\x01\x02\x03\x04"s, 7), std::nullopt},
        {"no NUL in front of the candidate", Record("WPProgram", "\0Title\0"s, 0, "\xFF\xFF\xFF\xFF"s),
         std::nullopt},
        {"fewer than sixteen bytes in front of the speech object", Record("", "\0SpeechObject\0"s),
         std::nullopt},
        {"no NUL in front of the speech object's title",
         Record("", "\x41\x41\x41\x41\x41\x41\x41\x41\0SpeechObject\0"s, std::nullopt, "\xFF\xFF\xFF\xFF"s),
         std::nullopt},
    };
    for (const WalkCase& c : cases) {
        const std::optional<std::string_view> title = FindRecordTitle(c.record);
        // The view is copied into a string so that both sides have the same optional type; nullopt
        // means that no title was found.
        EXPECT_EQ(title ? std::optional<std::string>(*title) : std::nullopt, c.title) << c.what;
        if (title) {
            // The title is a view into the record itself, so its bounds can be checked by pointer.
            // An equal end is allowed, for a title that runs to the last byte.
            const auto* begin = reinterpret_cast<const char*>(c.record.data());
            EXPECT_TRUE(title->data() >= begin && title->data() + title->size() <= begin + c.record.size())
                << c.what;
        }
    }
}

TEST(TitleWalk, FindsTheTitleOfEveryRecordTheCatalogueServes)
{
    // Here the records come from the catalogue, which has to lay them out so that the walk
    // succeeds even for the awkward titles: a single character, which the hand-made case steps
    // over, and the name SpeechObject itself. Bytes 0x01 and 0x08 come back as question marks,
    // 0x82 and 0x7F unchanged, and 300 characters are cut to kMaxRecordTitle.
    const struct {
        std::string title;
        std::string found;
    } cases[] = {
        {"Alpha", "Alpha"},
        {"X", "X"},
        {"SpeechObject", "SpeechObject"},
        {"speechOBJECT", "speechOBJECT"},
        {"Ab\x01\x08", "Ab??"},
        {"Caf\x82 \x7F", "Caf\x82 \x7F"},
        {std::string(300, 'x'), std::string(platform::kMaxRecordTitle, 'x')},
    };
    for (const auto& c : cases) {
        const std::string record = platform::AbstractObjectRecord(platform::kApplicationClass, c.title);
        // Kept in a named variable because the title found below points into these bytes.
        const std::vector<BYTE> bytes = Bytes(record);
        const std::optional<std::string_view> title = FindRecordTitle(bytes);
        ASSERT_TRUE(title) << c.title;
        EXPECT_EQ(*title, c.found);
        // Skips the four uninterpreted bytes and takes one byte more than the class name, so its
        // terminating NUL is compared too.
        EXPECT_EQ(record.substr(4, platform::kApplicationClass.size() + 1), "WPProgram\0"s);
    }
}

} // namespace
