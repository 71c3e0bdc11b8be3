// A UDP socket on loopback that takes requests and never answers them: a device that does not
// answer, made by the test itself.
#pragma once

#include <string>

class SilentAgent {
public:
    SilentAgent();
    ~SilentAgent();
    SilentAgent(const SilentAgent&) = delete;
    SilentAgent& operator=(const SilentAgent&) = delete;

    // The address a device configuration names it by ("udp:127.0.0.1:40123").
    std::string Address() const;
    // Waits until a request arrived, for at most a minute; false when none did.
    bool AwaitRequest();
    // The requests that arrived and were not yet taken, without waiting.
    int TakeArrived();

private:
    int fd_ = -1;
    int port_ = 0;
};
