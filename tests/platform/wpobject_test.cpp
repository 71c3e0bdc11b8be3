// Desktop objects over GIO, in a private XDG desktop: which objects exist and with what
// handles, how they open (and how the trace tells of it), their paths, and the catalogue the
// user profile serves.
#include "platform/base/trace.h"
#include "platform/name_list.h"
#include "platform/pmerr.h"
#include "platform/pmwin.h"
#include "platform/prf.h"
#include "platform/wpobject.h"
#include "support/desktop_entries.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Holds severity and code together, so a comparison with it checks both halves of the error; tests
// that care only for the code strip the severity with ERRORIDERROR first.
constexpr ERRORID kNotFound = MAKEERRORID(SEVERITY_ERROR, WPERR_OBJECT_NOT_FOUND);

// The tests below count on exactly this desktop: two shown applications, one hidden one, three
// folders that exist and two that must not become objects. An entry added in SetUp also changes
// the key lists that the catalogue test compares in full.
class DesktopObjects : public DesktopEntriesTest {
protected:
    void SetUp() override
    {
        DesktopEntriesTest::SetUp();
        WriteMarkerEntry("alpha", "Alpha");
        WriteMarkerEntry("beta", "Beta");
        // Its Exec line is as sound as the others', so only NoDisplay can be the reason that no
        // object appears for it.
        WriteEntry("hidden", "Name=Hidden\nNoDisplay=true\nExec=/usr/bin/touch " + Marker("hidden").string() + "\n");
        // Both folders must exist before the first query: Videos, named in the settings but never
        // created, shows that a name alone makes no object.
        std::filesystem::create_directories(Home() / "Desktop");
        std::filesystem::create_directories(Documents());
        // Music set to the home folder is switched off; Videos names a folder that is not there.
        WriteFile(Dir() / "xdg-config" / "user-dirs.dirs",
                  "XDG_DOCUMENTS_DIR=\"$HOME/B\xC3\xBC" "cher\"\nXDG_MUSIC_DIR=\"$HOME/\"\n"
                  "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n");
    }

    // The literal is in two pieces because a hex escape takes in every hex digit that follows:
    // written in one, "\xBCcher" would read the c as part of the escape. The same split is needed
    // wherever the name occurs.
    std::filesystem::path Documents() const { return Home() / "B\xC3\xBC" "cher"; }

    // Lists the keys of an application or, with a null app, the applications themselves. The first
    // call asks for the size and the second fetches the names. An application that is not there
    // gives an empty list, not a failure, so callers compare with the full list they expect.
    static std::vector<std::string> KeyNames(HINI hini, PCSZ app)
    {
        ULONG size = 0;
        if (!PrfQueryProfileSize(hini, app, nullptr, &size))
            return {};
        std::string list(size, '\0');
        EXPECT_TRUE(PrfQueryProfileData(hini, app, nullptr, list.data(), &size));
        // The second call has set size to the length delivered, so the list is cut to that before
        // it is split. The result is built as strings of its own, since the buffer ends with this
        // function.
        const auto names = SplitNameList(std::string_view(list).substr(0, size));
        return {names.begin(), names.end()};
    }
};

// An ID must match to the letter: another case, a trailing space, a file suffix, a bare entry name
// or a path inside the brackets all find nothing. The kind expected is the upper half of the
// handle, 2 for applications and 3 for folders.
TEST_F(DesktopObjects, ObjectIdsNameTheShownEntriesAndTheUsersFolders)
{
    const struct {
        const char* id;
        USHORT kind; // 0: no such object
    } cases[] = {
        {"<APP:alpha>", 2},
        {"<APP:beta>", 2},
        {"<FOLDER:HOME>", 3},
        {"<FOLDER:DESKTOP>", 3},
        {"<FOLDER:DOCUMENTS>", 3},
        {"<APP:hidden>", 0},
        {"<FOLDER:MUSIC>", 0},
        {"<FOLDER:VIDEOS>", 0},
        {"<APP:alpha.desktop>", 0},
        {"<app:alpha>", 0},
        {"alpha", 0},
        {"alpha.desktop", 0},
        {"<APP:alpha> ", 0},
        {"<APP:../applications/alpha>", 0},
        {"", 0},
    };
    std::set<HOBJECT> handles;
    for (const auto& c : cases) {
        const HOBJECT handle = WinQueryObject(c.id);
        // Read straight after the query, before another call can set an error of its own.
        const ERRORID error = WinGetLastError(NULLHANDLE);
        if (c.kind == 0) {
            EXPECT_EQ(handle, NULLHANDLE) << c.id;
            EXPECT_EQ(error, kNotFound) << c.id;
            continue;
        }
        // A handle of 0x00030001, for example, gives kind 3 here and number 1 below; the number is
        // never 0.
        EXPECT_EQ(handle >> 16, c.kind) << c.id;
        EXPECT_NE(handle & 0xFFFF, 0u) << c.id;
        EXPECT_EQ(WinQueryObject(c.id), handle) << c.id << " keeps its handle";
        // insert reports false in second when the handle is already in the set, that is, when two
        // IDs were given the same one.
        EXPECT_TRUE(handles.insert(handle).second) << c.id << " shares a handle";
    }
    EXPECT_EQ(WinQueryObject(nullptr), NULLHANDLE);
    EXPECT_EQ(WinGetLastError(NULLHANDLE), kNotFound);
}

TEST_F(DesktopObjects, HandlesStayWhileEntriesComeAndGo)
{
    const HOBJECT alpha = WinQueryObject("<APP:alpha>");
    const HOBJECT beta = WinQueryObject("<APP:beta>");
    ASSERT_NE(alpha, NULLHANDLE);

    // The new name sorts before both others, so handles numbered by position in a sorted list
    // would shift and fail the check on beta.
    WriteMarkerEntry("aardvark", "Aardvark");
    std::filesystem::remove(Dir() / "data" / "applications" / "alpha.desktop");
    // The change in the folder may be noticed only after a delay, so the queries are repeated
    // until they show it. The new entry and the removed one are awaited separately, and only then
    // are handles compared.
    ASSERT_TRUE(WaitUntil([] { return WinQueryObject("<APP:aardvark>") != NULLHANDLE; }));
    ASSERT_TRUE(WaitUntil([] { return WinQueryObject("<APP:alpha>") == NULLHANDLE; }));
    const HOBJECT aardvark = WinQueryObject("<APP:aardvark>");
    EXPECT_EQ(WinQueryObject("<APP:beta>"), beta);
    // The number of alpha is free at this point, which is when a reused one would show.
    EXPECT_NE(aardvark, alpha) << "a handle is never given to another object";
    EXPECT_FALSE(WinOpenObject(alpha, OPEN_DEFAULT, TRUE)) << "the removed entry";
    EXPECT_EQ(WinGetLastError(NULLHANDLE), kNotFound);

    WriteMarkerEntry("alpha", "Alpha");
    ASSERT_TRUE(WaitUntil([] { return WinQueryObject("<APP:alpha>") != NULLHANDLE; }));
    EXPECT_EQ(WinQueryObject("<APP:alpha>"), alpha) << "a returning entry gets its handle back";
}

TEST_F(DesktopObjects, AnOpenedApplicationRunsItsEntryAndLeavesNoChildBehind)
{
    const HOBJECT alpha = WinQueryObject("<APP:alpha>");
    ASSERT_NE(alpha, NULLHANDLE);
    EXPECT_TRUE(WinOpenObject(alpha, OPEN_DEFAULT, TRUE));
    // The marker proves that the program ran; looking for children before that could miss one not
    // yet started.
    ASSERT_TRUE(WaitForFile(Marker("alpha")));
    // Neither running nor a zombie: the program is not this process's child at all.
    int status = 0;
    // A result of 0 would mean a child still running, and a positive one a zombie just collected.
    // Only -1 with ECHILD says that there is no child at all.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopObjects, AnOpenedProgramInheritsNoDescriptorOfTheCaller)
{
    // New descriptors take the lowest free number, so one this high in the listing would hardly be
    // the program's own.
    constexpr int kLeaked = 217;
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The copy made by dup2 does not carry the close-on-exec flag, whatever the source has, so it
    // would pass to a program started by a plain fork and exec.
    ASSERT_EQ(::dup2(fd, kLeaked), kLeaked);
    ::close(fd);
    ASSERT_EQ(::fcntl(kLeaked, F_GETFD) & FD_CLOEXEC, 0) << "open across exec in this process";

    const std::filesystem::path listing = Dir() / "fds";
    // The listing is written under another name and then renamed, so the file awaited is complete
    // as soon as it appears. /proc/self is ls itself, which holds what the shell passed on to it.
    WriteEntry("fds", "Name=Descriptors\nExec=/bin/sh -c \"ls /proc/self/fd > " + listing.string() +
                          ".part && mv " + listing.string() + ".part " + listing.string() + "\"\n");
    const HOBJECT fds = WinQueryObject("<APP:fds>");
    ASSERT_NE(fds, NULLHANDLE);
    ASSERT_TRUE(WinOpenObject(fds, OPEN_DEFAULT, TRUE));
    ASSERT_TRUE(WaitForFile(listing));

    std::set<int> open;
    std::istringstream in(ReadFile(listing));
    for (int n = 0; in >> n;)
        open.insert(n);
    // Guards the next check, which an empty or unreadable listing would also pass.
    EXPECT_TRUE(open.contains(0) && open.contains(1) && open.contains(2)) << ReadFile(listing);
    EXPECT_FALSE(open.contains(kLeaked)) << ReadFile(listing);
    ::close(kLeaked);
}

TEST_F(DesktopObjects, AnOpenedFolderGoesToItsDefaultHandlerByPath)
{
    const std::filesystem::path opened = Dir() / "opened-folder";
    // The link made by ln keeps its argument word for word, so it records just what the handler
    // was given. The handler is hidden from the objects but still serves as the default for
    // folders.
    WriteEntry("folder-opener", "Name=Files\nNoDisplay=true\nMimeType=inode/directory;\n"
                                "Exec=/usr/bin/ln -s %f " + opened.string() + "\n");
    WriteFile(Dir() / "xdg-config" / "mimeapps.list",
              "[Default Applications]\ninode/directory=folder-opener.desktop\n");
    const HOBJECT documents = WinQueryObject("<FOLDER:DOCUMENTS>");
    ASSERT_NE(documents, NULLHANDLE);
    EXPECT_TRUE(WinOpenObject(documents, OPEN_DEFAULT, TRUE));
    ASSERT_TRUE(WaitForFile(opened));
    // read_symlink returns the stored text without resolving it, so a file URI or an escaped
    // umlaut would differ here.
    EXPECT_EQ(std::filesystem::read_symlink(opened), Documents());
}

TEST_F(DesktopObjects, OpenRefusesUnknownHandlesAndOtherViews)
{
    const HOBJECT alpha = WinQueryObject("<APP:alpha>");
    // Each case has one thing wrong: no handle, a number that no entry of this small desktop has,
    // and a known object with a view other than the default.
    const struct {
        HOBJECT handle;
        ULONG view;
        ERRORID error;
    } cases[] = {
        {NULLHANDLE, OPEN_DEFAULT, kNotFound},
        {alpha + 100, OPEN_DEFAULT, kNotFound},
        {alpha, 1, MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETERS)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WinOpenObject(c.handle, c.view, TRUE)) << c.handle << " " << c.view;
        EXPECT_EQ(WinGetLastError(NULLHANDLE), c.error) << c.handle << " " << c.view;
    }
}

// The objects channel names each launch by handle and ID, with the host's reason for a refusal.
TEST_F(DesktopObjects, TracedLaunchesNameTheObjectAndWhatCameOfIt)
{
    WriteEntry("console", "Name=console\nTerminal=true\nExec=/usr/bin/touch " + Marker("console").string() + "\n");
    // Both handles are fetched before the search path is changed, so that only the launches run
    // under it.
    const HOBJECT alpha = WinQueryObject("<APP:alpha>");
    const HOBJECT console = WinQueryObject("<APP:console>");
    ASSERT_NE(alpha, NULLHANDLE);
    ASSERT_NE(console, NULLHANDLE);
    // No terminal to be found for the console entry.
    ::setenv("PATH", Dir().c_str(), 1);
    ::setenv("TARNWICK_DEBUG", "objects", 1);
    // Setting the variable is not enough; ReadSwitch takes it in. The second call, after the
    // variable is removed, turns the channel off again for later tests.
    platform::trace::ReadSwitch();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WinOpenObject(alpha, OPEN_DEFAULT, TRUE));
    // The refused launch comes last, so the reason queried below is the one for console.
    EXPECT_FALSE(WinOpenObject(console, OPEN_DEFAULT, TRUE));
    std::istringstream written(testing::internal::GetCapturedStderr());
    ::unsetenv("TARNWICK_DEBUG");
    platform::trace::ReadSwitch();
    std::array<char, 512> reason{};
    ASSERT_TRUE(WinQueryOpenFailure(reason.data(), reason.size()));
    // With an empty reason the expected trace line would end after its colon and prove nothing.
    ASSERT_NE(reason[0], '\0');
    ASSERT_TRUE(WaitForFile(Marker("alpha")));

    std::vector<std::string> traced;
    // Other lines may reach standard error during a launch, so only those of the objects channel
    // are kept.
    for (std::string line; std::getline(written, line);) {
        if (line.starts_with("tarnwick:objects:"))
            traced.push_back(line);
    }
    const auto open = [](HOBJECT handle) {
        std::array<char, 48> text{};
        std::snprintf(text.data(), text.size(), "tarnwick:objects: open 0x%08X", static_cast<unsigned>(handle));
        return std::string(text.data());
    };
    // Comparing the whole list also checks the order and that each launch leaves a single line.
    EXPECT_EQ(traced, (std::vector<std::string>{open(alpha) + " <APP:alpha>: started",
                                                open(console) + " <APP:console>: not started: " + reason.data()}));
}

TEST_F(DesktopObjects, FolderPathsInTheCodePageAndCutToTheBuffer)
{
    // The umlaut is one byte here and two in the file system's UTF-8, so the sizes in the table
    // must be taken from this string and not from Documents().
    const std::string documents = Home().string() + "/B\x81" "cher"; // ü in code page 850
    // The size counts the terminating null. For a path of 30 characters, 31 is enough, while 30
    // fails and leaves the first 29. An application has no folder path and yields an empty string.
    const struct {
        const char* id;
        ULONG size;
        BOOL result;
        std::string path;
        USHORT error;
    } cases[] = {
        {"<FOLDER:DOCUMENTS>", 261, TRUE, documents, 0},
        {"<FOLDER:DOCUMENTS>", static_cast<ULONG>(documents.size() + 1), TRUE, documents, 0},
        {"<FOLDER:DOCUMENTS>", static_cast<ULONG>(documents.size()), FALSE, documents.substr(0, documents.size() - 1),
         PMERR_BUFFER_TOO_SMALL},
        {"<FOLDER:HOME>", 261, TRUE, Home().string(), 0},
        {"<APP:alpha>", 261, FALSE, "", PMERR_NO_INFORMATION},
    };
    for (const auto& c : cases) {
        std::array<char, 261> buffer;
        // An untouched buffer would start with the filler and could not pass for the empty path
        // expected of the application.
        buffer.fill('#');
        EXPECT_EQ(WinQueryObjectPath(WinQueryObject(c.id), buffer.data(), c.size), c.result) << c.id << c.size;
        EXPECT_EQ(std::string(buffer.data()), c.path) << c.id << c.size;
        // The home folder's case follows a failed one and expects 0, so no error may linger from
        // the case before.
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), c.error) << c.id << c.size;
    }
}

// The catalogue appears as two applications of the user profile. Names, values, precedence over
// the file's own section and refusal of writes are checked in turn, and the file must be the same
// at the end.
TEST_F(DesktopObjects, TheUserProfileServesTheCatalogueReadOnly)
{
    // A section of the same name in the user's file is not what the profile serves.
    WriteFile(UserProfileFile(), "[PM_Workplace:Location]\nstale = \"\\x01\\x00\\x02\\x00\"\n"
                                 "[zelquorbit]\nWinint = \"\\x01\\x00\\x00\\x00\"\n");
    const std::string before = ReadFile(UserProfileFile());

    // Folders come first, then applications, and the file's stale key is not among them.
    EXPECT_EQ(KeyNames(HINI_USERPROFILE, "PM_Workplace:Location"),
              (std::vector<std::string>{"<FOLDER:HOME>", "<FOLDER:DESKTOP>", "<FOLDER:DOCUMENTS>", "<APP:alpha>",
                                        "<APP:beta>"}));
    // The location section stands in the file as well but is listed once, behind the file's
    // remaining application.
    EXPECT_EQ(KeyNames(HINI_USERPROFILE, nullptr),
              (std::vector<std::string>{"zelquorbit", "PM_Workplace:Location", "PM_Abstract:Objects"}));

    const HOBJECT alpha = WinQueryObject("<APP:alpha>");
    // Larger than the four bytes expected, so that a longer value would show in the length.
    std::array<BYTE, 8> location{};
    ULONG length = location.size();
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "PM_Workplace:Location", "<APP:alpha>", location.data(), &length));
    EXPECT_EQ(length, 4u);
    // The handle is stored with its lowest byte first: 0x00020001 would be 01 00 02 00.
    EXPECT_EQ(location[0] | location[1] << 8 | location[2] << 16 | location[3] << 24, static_cast<int>(alpha));

    // The records are keyed by the number in hexadecimal; one per application, none per folder.
    std::vector<std::string> recordKeys;
    for (const char* id : {"<APP:alpha>", "<APP:beta>"}) {
        std::array<char, 8> key{};
        // Only the low half makes the key: handle 0x0002001A gives "1A". Four digits at most and
        // the null fit the buffer.
        std::snprintf(key.data(), key.size(), "%X", WinQueryObject(id) & 0xFFFF);
        recordKeys.emplace_back(key.data());
    }
    EXPECT_EQ(KeyNames(HINI_USERPROFILE, "PM_Abstract:Objects"), recordKeys);
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "PM_Abstract:Objects", recordKeys[0].c_str(), &size));
    std::string record(size, '\0');
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "PM_Abstract:Objects", recordKeys[0].c_str(), record.data(), &size));
    // The s suffix keeps the null inside the literal: nine letters and the null make the ten
    // characters compared.
    EXPECT_EQ(record.substr(4, 10), "WPProgram\0"s);
    // The nulls on both sides make sure the title is a whole string and not part of a longer one.
    EXPECT_NE(record.find("\0Alpha\0"s), std::string::npos);

    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "PM_Workplace:Location", "stale", &size));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), PMERR_NOT_FOUND);

    const std::array<BYTE, 4> value{1, 0, 2, 0};
    // For both names a single key is written first; then a null key, which asks for the whole
    // application to be deleted, must be refused as well.
    for (PCSZ app : {"PM_Workplace:Location", "PM_Abstract:Objects"}) {
        EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, app, "<APP:new>", value.data(), value.size())) << app;
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), PMERR_INI_WRITE_FAIL) << app;
        EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, app, nullptr, nullptr, 0)) << app;
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), PMERR_INI_WRITE_FAIL) << app;
    }
    EXPECT_EQ(ReadFile(UserProfileFile()), before) << "nothing of the catalogue is written to the file";
}

// The two names are special only in the user profile. Here the write succeeds, and neither the
// desktop's objects nor the second catalogue application joins what was written.
TEST_F(DesktopObjects, APrivateProfileKeepsItsOwnApplicationsOfThoseNames)
{
    const HINI hini = PrfOpenProfile(NULLHANDLE, "OWN.INI");
    ASSERT_NE(hini, NULLHANDLE);
    const std::array<BYTE, 4> value{7, 0, 9, 0};
    ASSERT_TRUE(PrfWriteProfileData(hini, "PM_Workplace:Location", "mine", value.data(), value.size()));
    EXPECT_EQ(KeyNames(hini, "PM_Workplace:Location"), std::vector<std::string>{"mine"});
    EXPECT_EQ(KeyNames(hini, nullptr), std::vector<std::string>{"PM_Workplace:Location"});
    EXPECT_TRUE(PrfCloseProfile(hini));
}

} // namespace
