// Linked into every executable of a sanitizer build. SDL opens a D-Bus connection when its video
// starts and, by design, never shuts D-Bus down (that is left to the process, and doing it while
// another user of the library remains would break that user), so libdbus's own buffers are still
// held at exit. They are not ours to free; everything else still fails the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// The list of suppressions used would land on stderr, which tests of the command line read. Weak: a
// program with options of its own keeps them.
extern "C" __attribute__((weak)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
