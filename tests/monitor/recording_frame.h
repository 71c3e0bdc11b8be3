// A stand-in for the main window's frame: an object window on the test's main thread whose
// procedure records UM_RELAYOUT, UM_REPAINT, UM_USAGENOTICE and UM_CONNECTIONNOTICE, with a launcher that records its calls in the
// same log, so a test compares what one cycle did with an expected sequence.
#pragma once

#include "monitor/monitor_cycle.h"
#include "monitor/monitor_thread.h"
#include "statistics_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Log entries: "relayout N" (N is shownCount when the message arrives), "repaint", "launch",
// "usage notice", "connection notice".
using Sequence = std::vector<std::string>;

class MonitorTest : public ::testing::Test {
public:
    // Runs on the main thread for each UM_REPAINT, as the window's paint would.
    static inline std::function<void()> onRepaint;

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs work on a thread of its own while this thread serves the frame; returns what the
    // frame and the launcher saw, once every message the work sent or posted was handled.
    Sequence RunBesideFrame(const std::function<void()>& work);
    // One monitor cycle over the tables.
    Sequence RunCycle(const fixture::Tables& tables);

    static void RecordLaunch();

    MonitorState state;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND frame = NULLHANDLE;
};

// The slot's texts and the title, read under the text lock.
std::string LineText(std::size_t slot);
std::string InOctetsText(std::size_t slot);
std::string OutOctetsText(std::size_t slot);
std::string RateText(std::size_t slot);
std::string Title();
