// The ThreadSanitizer build's default options for every program built for the tests: the
// suppressions of the host libraries (tests/tsan.supp) travel inside the program, so a test has
// them however it is started (by CTest, whatever environment its discovery could carry, by hand,
// or as another test's helper process). TSAN_OPTIONS in the environment still adds to them.
extern "C" const char* __tsan_default_options();

// The runtime asks for the options while it starts, before it can follow instrumented code.
extern "C" __attribute__((no_sanitize_thread, visibility("default"), used)) const char* __tsan_default_options()
{
    return "suppressions=" TARNWICK_TSAN_SUPPRESSIONS;
}
