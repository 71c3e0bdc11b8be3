// The window's colours on the offscreen display: the default pair is the desktop's entry field
// with its own text colour, on a light and a dark palette and when the palette changes while the
// window is shown; colours the user gave stay.
#include "monitor/interface_table.h"
#include "platform/pmgpi.h"
#include "state/globals.h"
#include "state/settings.h"
#include "support/client_widget.h"
#include "support/main_thread.h"
#include "support/temp_dir.h"
#include "window/main_window.h"
#include "window/rows.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

QPalette Scheme(QColor base, QColor text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

// How many of the client's pixels have exactly that colour.
int PixelsOf(const QColor& colour)
{
    QApplication::processEvents();
    QWidget* client = ClientWidget();
    if (client == nullptr)
        return -1;
    const QImage image = client->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

class DesktopColours : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // No desktop portal of the host's may turn the test's light scheme dark.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        StartMainThread();
        saved_ = QApplication::palette();
        const TableTextsLock lock = LockTableTexts();
        interfaceTable[0].shown = 1;
        SetLineText(lock, 0, "Ethernet", {10, 0, 0, 1}, 1500);
        SetOctetTexts(lock, 0, 123456, 7890);
        SetRateText(lock, 0, 2048, 4096, FigureUnit::Bytes);
        shownCount = 1;
    }
    void TearDown() override
    {
        QApplication::setPalette(saved_);
        EndMainThread();
        TempDirTest::TearDown();
    }

    QPalette saved_;
};

const QColor kLightBase(0xFF, 0xFF, 0xFF);
const QColor kLightText(0x00, 0x00, 0x00);
const QColor kDarkBase(0x24, 0x24, 0x24);
const QColor kDarkText(0xE6, 0xE6, 0xE6);

TEST_F(DesktopColours, TheDefaultPairIsTheEntryFieldsOwnOnALightAndADarkScheme)
{
    for (const auto& [base, text] : {std::pair{kLightBase, kLightText}, std::pair{kDarkBase, kDarkText}}) {
        QApplication::setPalette(Scheme(base, text));
        CreateMainWindow();
        EXPECT_GT(PixelsOf(base), 0) << base.name().toStdString();
        EXPECT_GT(PixelsOf(text), 0) << "text in " << text.name().toStdString() << " on " << base.name().toStdString();
        WinDestroyWindow(hwndFrame);
    }
}

TEST_F(DesktopColours, AChangeOfSchemeIsFollowedAtOnceAndChosenColoursStay)
{
    QApplication::setPalette(Scheme(kLightBase, kLightText));
    CreateMainWindow();
    ASSERT_GT(PixelsOf(kLightText), 0);
    QApplication::setPalette(Scheme(kDarkBase, kDarkText));
    EXPECT_GT(PixelsOf(kDarkBase), 0);
    EXPECT_GT(PixelsOf(kDarkText), 0);
    EXPECT_EQ(PixelsOf(kLightText), 0) << "black text left on the dark field";

    const LONG chosen = 0xFFFFC0;
    WinSetPresParam(hwndClient, PP_BACKGROUNDCOLOR, sizeof chosen, &chosen);
    QApplication::setPalette(Scheme(kLightBase, kLightText));
    EXPECT_GT(PixelsOf(QColor(0xFF, 0xFF, 0xC0)), 0);
    EXPECT_EQ(PixelsOf(kDarkBase), 0);
    EXPECT_EQ(settings.backColour, chosen);
    WinDestroyWindow(hwndFrame);
}

} // namespace
