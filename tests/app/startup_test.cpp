// Start-up: the command line, the error box and the exit code of a failed start.
#include "app/options.h"
#include "app/startup.h"
#include "dialogs/version_line.h"
#include "platform/byte_order.h"
#include "platform/pmerr.h"
#include "platform/prf.h"
#include "platform/testing/fault_injection.h"
#include "platform/testing/message_box_hook.h"
#include "platform/testing/threads.h"
#include "platform/usage.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/show_pm_error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Box {
    std::string text;
    std::string caption;
    ULONG style;
    HWND owner;
};

class WithBoxRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(Box{r.text, r.caption, r.style, r.owner});
            return MBID_OK;
        });
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    std::vector<Box> boxes;
};

struct OptionCase {
    std::vector<const char*> args;
    LONG lan;
    LONG loopback;
    LONG defcolour;
    LONG bits;
    std::vector<std::string> boxTexts;
    LONG vpn = 0;
    LONG cellular = 0;
};

class Options : public WithBoxRecorder, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(Options, SetTheFlagsAndReportEachUnknownArgument)
{
    const OptionCase& c = GetParam();
    std::vector<const char*> argv{"tarnwick"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ParseOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(showLan, c.lan);
    EXPECT_EQ(showLoopback, c.loopback);
    EXPECT_EQ(keepDefaultColours, c.defcolour);
    EXPECT_EQ(showBits, c.bits);
    EXPECT_EQ(vpnDialup, c.vpn);
    EXPECT_EQ(cellularDialup, c.cellular);
    ASSERT_EQ(boxes.size(), c.boxTexts.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, c.boxTexts[i]);
        EXPECT_EQ(boxes[i].caption, "Error!!");
        EXPECT_EQ(boxes[i].style, 0x4040u);
        EXPECT_EQ(boxes[i].owner, HWND_DESKTOP);
    }
}

const std::string kLongArgument(200, 'z');

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Options,
    ::testing::Values(OptionCase{{}, 0, 0, 0, 0, {}},
                      OptionCase{{"/ALL"}, 1, 1, 0, 0, {}},
                      OptionCase{{"/lan", "/Lan", "/LAN"}, 1, 0, 0, 0, {}},
                      OptionCase{{"/lan", "-x", "/loopback"}, 1, 1, 0, 0, {"Unknown option -x"}},
                      OptionCase{{"/DefColour"}, 0, 0, 1, 0, {}},
                      OptionCase{{"/lanx", "lan"}, 0, 0, 0, 0,
                                 {"Unknown option /lanx", "Unknown option lan"}},
                      // The rate unit is no display filter: "/all" leaves it alone.
                      OptionCase{{"/Bits", "/all"}, 1, 1, 0, 1, {}},
                      OptionCase{{"/BITS", "/bits"}, 0, 0, 0, 1, {}},
                      // Which links count as dial-up connections is no display filter either.
                      OptionCase{{"/VPN", "/all"}, 1, 1, 0, 0, {}, 1, 0},
                      OptionCase{{"/Cellular", "/vpns", "/cell"}, 0, 0, 0, 0,
                                 {"Unknown option /vpns", "Unknown option /cell"}, 0, 1},
                      OptionCase{{"/bit", "/bitsx", "bits", "--bits"}, 0, 0, 0, 0,
                                 {"Unknown option /bit", "Unknown option /bitsx", "Unknown option bits",
                                  "Unknown option --bits"}},
                      // Help and version are asked for in these spellings only.
                      OptionCase{{"--HELP", "-help", "/?", "--versions"}, 0, 0, 0, 0,
                                 {"Unknown option --HELP", "Unknown option -help", "Unknown option /?",
                                  "Unknown option --versions"}},
                      // Arguments come in the host's UTF-8; the box shows them in the code page.
                      OptionCase{{"/na\u00efve", "/\u202eLAN"}, 0, 0, 0, 0,
                                 {"Unknown option /na\x8Bve", "Unknown option /?LAN"}},
                      // Cut to the 100-byte text, never overrun.
                      OptionCase{{kLongArgument.c_str()}, 0, 0, 0, 0,
                                 {"Unknown option " + kLongArgument.substr(0, 84)}}));

// Help and version: written to standard output before anything else happens, so neither needs
// a display nor shows a box, and the program ends with success.
enum class Answer { Usage, Version };

struct InformationCase {
    const char* name;
    std::vector<const char*> args;
    Answer answer;
};

class InformationRequest : public ::testing::TestWithParam<InformationCase> {
protected:
    std::vector<const char*> Argv() const
    {
        std::vector<const char*> argv{"tarnwick"};
        argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
        return argv;
    }
};

std::string Written(int argc, const char* const argv[], bool& answered)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    answered = AnswerInformationRequest(argc, argv, out, stderr) == EXIT_SUCCESS;
    std::fclose(out);
    std::string written(text, size);
    std::free(text);
    return written;
}

TEST_P(InformationRequest, IsWrittenToTheGivenStream)
{
    const std::vector<const char*> argv = Argv();
    bool answered = false;
    const std::string written = Written(static_cast<int>(argv.size()), argv.data(), answered);
    EXPECT_TRUE(answered);
    if (GetParam().answer == Answer::Version) {
        EXPECT_EQ(written, std::string(VersionLine().data()) + "\n");
        return;
    }
    EXPECT_TRUE(written.starts_with("Usage: tarnwick ")) << written;
    // Every option, and every file and variable the program reads.
    for (const char* item : {"/lan ", "/loopback ", "/all ", "/bits ", "/defcolour ", "-h, --help ", "--version ",
                             "$TARNWICK_CONFIG_DIR/profile.ini", "$XDG_CONFIG_HOME/tarnwick/profile.ini",
                             "~/.config/tarnwick/profile.ini", "QUARLOX.INI", "QT_QPA_PLATFORM",
                             "$TARNWICK_STATE_DIR/usage.db", "$XDG_STATE_HOME/tarnwick/usage.db",
                             "~/.local/state/tarnwick/usage.db"})
        EXPECT_NE(written.find(item), std::string::npos) << item;
}

TEST_P(InformationRequest, EndsTheProgramWithSuccessWithoutDisplayOrBox)
{
    const std::vector<const char*> argv = Argv();
    const auto run = [&argv] {
        // Any attempt to open a display would end with status 8, any box would say so here.
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("DISPLAY");
        platform::SetMessageBoxHook([](const platform::MessageBoxRequest& r) {
            std::fprintf(stderr, "BOX[%s]\n", r.text.c_str());
            return MBID_OK;
        });
        std::exit(TarnwickMain(static_cast<int>(argv.size()), argv.data()));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "^$");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, InformationRequest,
    ::testing::Values(InformationCase{"Help", {"--help"}, Answer::Usage},
                      InformationCase{"ShortHelp", {"-h"}, Answer::Usage},
                      InformationCase{"Version", {"--version"}, Answer::Version},
                      // Other arguments beside them are not looked at, so no box either.
                      InformationCase{"VersionAmongOptions", {"/lan", "-x", "--version"}, Answer::Version},
                      InformationCase{"HelpBeforeVersion", {"--version", "-h"}, Answer::Usage}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InformationRequest, OptionsAloneAskForNothing)
{
    const char* argv[] = {"tarnwick", "/lan", "-x", "--HELP"};
    bool answered = true;
    EXPECT_EQ(Written(4, argv, answered), "");
    EXPECT_FALSE(answered);
}

struct ErrorCase {
    ERRORID id;
    const char* operation;
    const char* text;
    ULONG style;
};

class PmErrorBox : public WithBoxRecorder, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PmErrorBox, ShowsTheSentenceOrTheWholeErrorId)
{
    const ErrorCase& c = GetParam();
    ShowPmError(c.id, c.operation, HWND_DESKTOP);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].style, c.style);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorIds, PmErrorBox,
    ::testing::Values(
        ErrorCase{0x1714, "WinOpenObject <X>", "Hmm, according to PM this object doesn't exist!",
                  0x4030},
        ErrorCase{0x00081714, "x", "Hmm, according to PM this object doesn't exist!", 0x4030},
        ErrorCase{0x00041645, "x", "No information available, sorry.", 0x4030},
        ErrorCase{0, "WinRegisterClass", "WinRegisterClass failed with errorid 0x00000000",
                  0x4040},
        ErrorCase{0x00081001, "PrfOpenProfile", "PrfOpenProfile failed with errorid 0x00081001",
                  0x4040}));

TEST(Startup, FailedClassRegistrationShowsItsBoxAndExitsWithEight)
{
    // The box text reaches the parent through standard error, since the start-up ends the
    // process it runs in.
    const auto run = [] {
        platform::SetMessageBoxHook([](const platform::MessageBoxRequest& r) {
            std::fprintf(stderr, "BOX[%s|%s|%x]\n", r.caption.c_str(), r.text.c_str(),
                         static_cast<unsigned>(r.style));
            return MBID_OK;
        });
        platform::InjectFailure("WinRegisterClass", PMERR_INVALID_PARAMETERS);
        const char* argv[] = {"tarnwick"};
        TarnwickMain(1, argv);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(8),
                "BOX\\[Error\\|WinRegisterClass failed with errorid 0x00081208\\|4040\\]");
}

// A display that cannot be reached: one plain line on standard error and the start-up
// failure's status, instead of Qt's abort. Without a platform chosen the program uses X, under
// a Wayland session too.
struct NoDisplayCase {
    const char* name;
    const char* platform; // null: none chosen
    const char* wayland;  // WAYLAND_DISPLAY; null: unset
    const char* display;  // null: unset
    const char* reason;
};

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

void SetOrUnset(const char* name, const char* value)
{
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

TEST_P(NoDisplay, SaysSoAndExitsWithEight)
{
    const NoDisplayCase& c = GetParam();
    const auto run = [&c] {
        SetOrUnset("QT_QPA_PLATFORM", c.platform);
        SetOrUnset("WAYLAND_DISPLAY", c.wayland);
        SetOrUnset("DISPLAY", c.display);
        const char* argv[] = {"tarnwick"};
        TarnwickMain(1, argv);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(8), std::string("no X display could be opened: ") + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplay,
    ::testing::Values(NoDisplayCase{"Unset", "xcb", nullptr, nullptr, "DISPLAY is not set"},
                      NoDisplayCase{"Empty", "xcb", nullptr, "", "DISPLAY is not set"},
                      // No server has a display number that high.
                      NoDisplayCase{"Dead", "xcb", nullptr, ":65000", "the display :65000 does not answer"},
                      NoDisplayCase{"NoPlatformChosen", nullptr, nullptr, nullptr, "DISPLAY is not set"},
                      NoDisplayCase{"EmptyPlatformChosen", "", nullptr, nullptr, "DISPLAY is not set"},
                      NoDisplayCase{"WaylandWithoutXWayland", nullptr, "wayland-tarnwick-none", nullptr,
                                    "DISPLAY is not set \\(a Wayland session without XWayland\\)"},
                      NoDisplayCase{"WaylandWithADeadXWayland", nullptr, "wayland-tarnwick-none", ":65000",
                                    "the display :65000 does not answer \\(a Wayland session"}),
    [](const auto& test) { return std::string(test.param.name); });

// How a run of the whole program is ended from outside: the window's close, or a signal the
// host sends at logout or from a terminal.
struct Ending {
    const char* name;
    int signal; // 0: WM_CLOSE to the frame
};

class ProgramRun : public TempDirTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ProgramRun, SavesAChangedSettingAndWaitsForEveryThread)
{
    const int signal = GetParam().signal;
    std::thread ender([signal] {
        while (hwndFrame == NULLHANDLE)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A long interval: the monitor is asleep in it when the program ends.
        settings.winInt = 7;
        if (signal != 0)
            ::kill(::getpid(), signal);
        else
            WinPostMsg(hwndFrame, WM_CLOSE, 0, 0);
    });
    const char* argv[] = {"tarnwick"};
    // A shell reads the normal end as success.
    EXPECT_EQ(TarnwickMain(1, argv), 0);
    ender.join();

    EXPECT_EQ(platform::UnwaitedThreadCount(), 0u);
    std::array<BYTE, 4> stored{};
    ULONG length = stored.size();
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "zelquorbit", "Winint", stored.data(), &length));
    EXPECT_EQ(LoadLe<LONG>(stored.data()), 7);
}

// Settings that cannot be read whole, as the whole program meets them: each damaged version is
// told in one box, and the save at the close tells none twice.
class DamagedSettingsRun : public TempDirTest {
protected:
    // Runs the program until meanwhile has been done with its frame there, then closes it.
    void RunUntilClosed(const std::function<void()>& meanwhile)
    {
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            framesAtBox.push_back(hwndFrame);
            return MBID_OK;
        });
        std::thread ender([&meanwhile] {
            while (hwndFrame == NULLHANDLE)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            meanwhile();
            WinPostMsg(hwndFrame, WM_CLOSE, 0, 0);
        });
        const char* argv[] = {"tarnwick"};
        EXPECT_EQ(TarnwickMain(1, argv), 0);
        ender.join();
        platform::SetMessageBoxHook(nullptr);
    }

    std::string Told(const std::string& copySuffix) const
    {
        const std::string file = UserProfileFile().string();
        return "The profile " + file + " is damaged: what could be read of it is used, and the file as it was is kept as " +
               file + copySuffix + ".";
    }

    std::vector<platform::MessageBoxRequest> boxes; // main thread only
    std::vector<HWND> framesAtBox;
};

// At start the box comes once the window is there, owned by it, so it stands over the window
// whose settings it speaks of.
TEST_F(DamagedSettingsRun, AtStartIsToldOnceInABoxOverTheWindow)
{
    WriteFile(UserProfileFile(), "junk\n");
    RunUntilClosed([] {});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Told(".damaged-1"));
    EXPECT_NE(framesAtBox[0], NULLHANDLE);
    EXPECT_EQ(boxes[0].owner, framesAtBox[0]);
    EXPECT_EQ(ReadFile(UserProfileFile().string() + ".damaged-1"), "junk\n");
}

// A file damaged while the program runs is kept aside by the close's save, and told then.
TEST_F(DamagedSettingsRun, WhileRunningIsToldAtTheClose)
{
    RunUntilClosed([this] {
        settings.winInt = 7;
        WriteFile(UserProfileFile(), "junk\n");
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Told(".damaged-1"));
    EXPECT_EQ(ReadFile(UserProfileFile().string() + ".damaged-1"), "junk\n");
}

// A usage store the monitor's first write finds damaged is kept aside and told once in a box
// over the window, whether the write came before the frame was made or after.
TEST_F(DamagedSettingsRun, AUsageStoreKeptAsideIsToldOnceInABoxOverTheWindow)
{
    WriteFile(UsageStoreFile(), std::string(4096, '\x01'));
    const std::filesystem::path aside = UsageStoreFile().string() + ".damaged-1";
    RunUntilClosed([&aside] {
        while (!std::filesystem::exists(aside) || usage::UsageNoticeWaiting())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.find("The usage store " + UsageStoreFile().string() + " was damaged ("), 0u)
        << boxes[0].text;
    EXPECT_TRUE(boxes[0].text.ends_with(", and the store as it was is kept as " + aside.string() + "."))
        << boxes[0].text;
    EXPECT_EQ(boxes[0].style & MB_WARNING, MB_WARNING);
    EXPECT_NE(framesAtBox[0], NULLHANDLE);
    EXPECT_EQ(boxes[0].owner, framesAtBox[0]);
    EXPECT_EQ(ReadFile(aside), std::string(4096, '\x01'));
}

INSTANTIATE_TEST_SUITE_P(Endings, ProgramRun,
                         ::testing::Values(Ending{"Close", 0}, Ending{"Terminate", SIGTERM},
                                           Ending{"HangUp", SIGHUP}, Ending{"Interrupt", SIGINT}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
