// The command line: "/lan", "/loopback", "/defcolour", "/all", "/bits", "/vpn" and
// "/cellular", in any case;
// "--help", "-h", "--version", "--usage" and "--usage=json" answered on standard output
// without starting.
#pragma once

#include <cstdio>
#include <optional>

// Applies the options in argv[1..argc-1]; each unknown argument is reported in a box and
// parsing goes on with the next.
void ParseOptions(int argc, const char* const argv[]);

// When argv[1..argc-1] holds "--help" or "-h", writes the usage to out; otherwise, when it
// holds "--version", the version line; otherwise, when it holds "--usage=json" or "--usage",
// the usage store's report, or a line on err when there is none to read. Returns the exit
// status when it answered, in which case the program is not started and the other arguments
// are not looked at; nullopt when there was nothing to answer.
std::optional<int> AnswerInformationRequest(int argc, const char* const argv[], std::FILE* out, std::FILE* err);
