// The main of a benchmark that measures our way against the classic way of gathering the same
// figures, inside the benchmark's own network namespace.
//   <bench>                run the benchmarks and print the speed ratio
//   <bench> <option>N      just repeat the measured work N times (for counting system calls)
#pragma once

struct RatioBench {
    const char* repeatOption; // "--pairs=": the option that asks for N repeats
    int (*repeat)(long times); // the exit status after N repeats
    const char* ours;         // the benchmark of our way
    const char* what;         // what one iteration of ours does, for the ratio line
};

int RunRatioBench(int argc, char** argv, const RatioBench& bench);
