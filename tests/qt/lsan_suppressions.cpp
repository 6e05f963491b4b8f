// fontconfig keeps a few pattern caches that it never frees while Qt's font
// database is alive; LeakSanitizer would report them at the exit of every run
// of the Qt tests under sanitizers. They are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
