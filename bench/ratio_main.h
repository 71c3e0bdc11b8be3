// The main of a benchmark that measures our ways against the classic way of gathering the same
// figures, inside the benchmark's own network namespaces of 10, 43, 201 and 1,000 links, or of
// the sizes BENCH_LINKS lists.
//   <bench>                run the benchmarks at each size and print the speed ratios
//   <bench> <option>N      one of the bench's own modes, at 43 links or the first size listed: repeat the
//                          measured work N times (for counting system calls from outside), ...
#pragma once

#include <vector>

struct RatioBench {
    struct Mode {
        const char* option;     // "--pairs=": the option that asks for the mode, with its N
        int (*run)(long n);     // the exit status of the mode
    };
    std::vector<Mode> modes;
    struct Ours {
        const char* benchmark;  // the benchmark of one of our ways
        const char* what;       // what one iteration of it does, for the ratio line
    };
    std::vector<Ours> ours;
};

int RunRatioBench(int argc, char** argv, const RatioBench& bench);
