// Leaks inside system libraries that the desktop toolkit loads, which are none of ours to mend.
// LeakSanitizer asks the program for these when it starts.
#if defined(VM_SANITIZE)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
#endif
