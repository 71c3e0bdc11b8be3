// The command line: "/lan", "/loopback", "/defcolour" and "/all", in any case.
#pragma once

// Applies the options in argv[1..argc-1]; each unknown argument is reported in a box and
// parsing goes on with the next.
void ParseOptions(int argc, const char* const argv[]);
