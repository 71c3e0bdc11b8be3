// The command line: "/lan", "/loopback", "/defcolour", "/all", "/bits", "/vpn" and
// "/cellular", in any case;
// "--help", "-h" and "--version" answered on standard output without starting.
#pragma once

#include <cstdio>

// Applies the options in argv[1..argc-1]; each unknown argument is reported in a box and
// parsing goes on with the next.
void ParseOptions(int argc, const char* const argv[]);

// When argv[1..argc-1] holds "--help" or "-h", writes the usage to out; otherwise, when it
// holds "--version", the version line. Returns whether it wrote either, in which case the
// program is not started and the other arguments are not looked at.
bool AnswerInformationRequest(int argc, const char* const argv[], std::FILE* out);
