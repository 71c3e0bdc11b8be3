// The program's entry: start-up, the message loop and the teardown. Returns the exit status:
// 0 after a normal close or an answered --help, --version or --usage, 1 when the system's
// teardown fails or --usage finds nothing to read; a start-up failure ends the process with
// exit code 8 after its box.
#pragma once

int TarnwickMain(int argc, const char* const argv[]);
