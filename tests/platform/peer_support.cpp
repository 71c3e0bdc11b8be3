/*
 * Helps tests that talk to real programs: it runs commands inside network namespaces, waits for a
 * condition, and reads the kernel's counters to compare with those a program shows.
 */
#include "peer_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

bool Eventually(const std::function<bool()>& check)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (check())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    // One last try, so a condition that came true during the final sleep still counts.
    return check();
}

std::uint64_t KernelCounter(const std::string& ns, const std::string& link, const char* which)
{
    const std::string command = "ip netns exec " + ns + " cat /sys/class/net/" + link + "/statistics/" + which;
    // pclose as the deleter reaps the child on every return path.
    const std::unique_ptr<FILE, decltype(&::pclose)> output(::popen(command.c_str(), "r"), &::pclose);
    unsigned long long value = 0;
    if (output == nullptr || std::fscanf(output.get(), "%llu", &value) != 1)
        return 0;
    return value;
}

bool Near(std::uint64_t shown, std::uint64_t kernel)
{
    // Subtracted as doubles, since unsigned values would wrap when shown is the smaller. Against
    // 1000, 960 differs by 40 and passes; the limit is 50.
    const double difference = static_cast<double>(shown) - static_cast<double>(kernel);
    return kernel > 0 && std::abs(difference) <= 0.05 * static_cast<double>(kernel);
}

bool SendDatagrams(const std::string& ns, const std::string& address, int count)
{
    return Shell("ip netns exec " + ns +
                 " python3 -c \"import socket,sys; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); "
                 "[s.sendto(bytes(8000), (sys.argv[1], 9)) for _ in range(int(sys.argv[2]))]\" " +
                 address + " " + std::to_string(count));
}
