/*
 * Runs the benchmark program again inside a temporary network namespace filled with a chosen
 * number of links. RunInsideBenchNamespace builds the namespace with the ip tool, starts the
 * program there, waits for it and removes the namespace. An environment variable carries the link
 * count to the inner run, where BenchNamespaceLinks reads it, and also keeps that run from nesting
 * another namespace.
 */
#include "bench_netns.h"

#include "syscall_count.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Set inside a benchmark namespace, to its number of links.
constexpr const char* kInsideMarker = "TARNWICK_BENCH_LINKS";

int Run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and gives -1, as does one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::vector<int> BenchLinksToMeasure(std::vector<int> fallback)
{
    const char* listed = std::getenv("BENCH_LINKS");
    if (listed == nullptr)
        return fallback;
    std::vector<int> sizes;
    std::stringstream in(listed);
    for (std::string size; std::getline(in, size, ',');)
        if (const int links = std::atoi(size.c_str()); links > 0)
            sizes.push_back(links);
    return sizes.empty() ? fallback : sizes;
}

int RunInsideBenchNamespace(char** argv, int links)
{
    // Loopback is one link and a veth pair two. For 10 links, 4 pairs and loopback make 9, and the
    // ifb link below is the tenth.
    const int vethPairs = (links - 1) / 2;
    if (std::getenv(kInsideMarker) != nullptr || geteuid() != 0)
        return -1;
    const std::string ns = "twb" + std::to_string(getpid());
    const std::string batch = "/tmp/" + ns + ".ip";
    {
        // The enclosing block closes the file, so its text is written out before ip reads it.
        std::ofstream out(batch);
        out << "link set lo up\n";
        for (int i = 0; i < vethPairs; ++i) {
            out << "link add bv" << i << "a type veth peer name bv" << i << "b\n";
            out << "addr add 10." << 90 + i / 256 << "." << i % 256 << ".1/24 dev bv" << i << "a\n";
            out << "link set bv" << i << "a up\nlink set bv" << i << "b up\n";
        }
        if ((links - 1) % 2 != 0)
            out << "link add bi0 type ifb\nlink set bi0 up\n";
    }
    if (Run({"ip", "netns", "add", ns}) != 0)
        return -1;
    int status = Run({"ip", "-n", ns, "-batch", batch});
    std::remove(batch.c_str());
    if (status == 0) {
        setenv(kInsideMarker, std::to_string(links).c_str(), 1);
        ExportSyscallEvent();
        std::vector<std::string> args{"ip", "netns", "exec", ns, "/proc/self/exe"};
        for (char** a = argv + 1; *a != nullptr; ++a)
            args.emplace_back(*a);
        // /proc/self/exe resolves in the ip process; pass our own path instead.
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        // readlink adds no closing null, so n gives the length. Index 4 is the program's place in
        // args.
        if (n > 0)
            args[4] = std::string(self, static_cast<std::size_t>(n));
        status = Run(args);
        // Cleared so that a further call from this process is not taken for one inside a
        // namespace.
        unsetenv(kInsideMarker);
    }
    Run({"ip", "netns", "del", ns});
    return status;
}

int BenchNamespaceLinks()
{
    const char* links = std::getenv(kInsideMarker);
    return links != nullptr ? std::atoi(links) : 0;
}
