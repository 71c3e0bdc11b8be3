// Listing and identifying object IDs through the user profile, over the objects of a private
// XDG desktop.
#include "dialogs/object_id_catalogue.h"
#include "platform/prf.h"
#include "support/desktop_entries.h"

#include <array>
#include <string>
#include <vector>

namespace {

// The fixture fills a desktop with three shown applications, one hidden one and a redirected
// documents folder. The tests depend on these exact names, titles and path lengths.
class ObjectIdCatalogue : public DesktopEntriesTest {
protected:
    void SetUp() override
    {
        DesktopEntriesTest::SetUp();
        WriteMarkerEntry("terminal", "Terminal");
        WriteMarkerEntry("cafe", "Caf\xC3\xA9"); // é, 0x82 in code page 850
        WriteMarkerEntry("x", "X");
        // NoDisplay hides this entry, so it must be absent from the listing and identify as "No
        // idea" even though its file exists.
        WriteEntry("handler", "Name=Handler\nNoDisplay=true\nExec=/usr/bin/touch " + Marker("handler").string() + "\n");
        // A documents folder whose path is longer than the 260 characters a result holds.
        const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
        // The two 120-character components and their slashes add 242 characters to the home path,
        // which therefore needs at least 19 of its own to pass 260.
        std::filesystem::create_directories(Home() / deep);
        WriteFile(Dir() / "xdg-config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/" + deep + "\"\n");
    }
};

TEST_F(ObjectIdCatalogue, ListsEveryShownEntryAndFolder)
{
    // Folders come before applications, and the applications are not in the order SetUp wrote
    // them: terminal was written before cafe.
    EXPECT_EQ(ListObjectIds(), (std::vector<std::string>{"<FOLDER:HOME>", "<FOLDER:DOCUMENTS>", "<APP:cafe>",
                                                        "<APP:terminal>", "<APP:x>"}));
}

TEST_F(ObjectIdCatalogue, IdentifiesApplicationsByTitleAndFoldersByPath)
{
    // Must repeat the path built in SetUp. The assertion guards the truncation case, since
    // substr(0, 260) would cut nothing from a shorter path.
    const std::string documents = Home().string() + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
    ASSERT_GT(documents.size(), 260u);
    // 5 + 253 + 1 gives 259 characters. The text expected below keeps the first 38 and the last 39
    // around three dots, 80 in all.
    const std::string longId = "<APP:" + std::string(253, 'z') + ">";
    const struct {
        std::string id;
        const char* caption;
        std::string text;
    } cases[] = {
        {"<APP:terminal>", "Object title info", "Objectid <APP:terminal> is \nTerminal"},
        {"<APP:cafe>", "Object title info", "Objectid <APP:cafe> is \nCaf\x82"},
        {"<APP:x>", "Object title info", "Objectid <APP:x> is \nX"},
        {"<FOLDER:HOME>", "Object path info", "Objectid <FOLDER:HOME> is \n" + Home().string()},
        {"<FOLDER:DOCUMENTS>", "Object path info", "Objectid <FOLDER:DOCUMENTS> is \n" + documents.substr(0, 260)},
        {"<APP:handler>", "Object path info", "Objectid <APP:handler> is \nNo idea"},
        {"<FOLDER:NOWHERE>", "Object path info", "Objectid <FOLDER:NOWHERE> is \nNo idea"},
        // Looked up whole, shown shortened in the middle.
        {longId, "Object path info",
         "Objectid <APP:" + std::string(33, 'z') + "..." + std::string(38, 'z') + "> is \nNo idea"},
    };
    for (const auto& c : cases) {
        const ObjectIdentification identity = IdentifyObjectId(c.id.c_str());
        EXPECT_EQ(identity.caption, c.caption) << c.id;
        EXPECT_EQ(identity.text, c.text) << c.id;
    }
}

TEST_F(ObjectIdCatalogue, KeyNamesComeInProfileOrder)
{
    const HINI hini = PrfOpenProfile(NULLHANDLE, "LIST.INI");
    ASSERT_NE(hini, NULLHANDLE);
    const std::array<BYTE, 4> value{};
    // Written out of alphabetical order, so a sorted result would fail the comparison below.
    for (PCSZ key : {"<APP:zz>", "<FOLDER:HOME>", "<APP:aa>"})
        ASSERT_TRUE(PrfWriteProfileData(hini, "Objectids", key, value.data(), value.size()));
    EXPECT_EQ(ReadKeyNames(hini, "Objectids"), (std::vector<std::string>{"<APP:zz>", "<FOLDER:HOME>", "<APP:aa>"}));
    EXPECT_TRUE(ReadKeyNames(hini, "Missing").empty());
    EXPECT_TRUE(PrfCloseProfile(hini));
    // The handle is stale here, and the read must yield an empty list just as a missing section
    // does.
    EXPECT_TRUE(ReadKeyNames(hini, "Objectids").empty()) << "a closed profile";
}

} // namespace
