// The game library loaded by a JVM host. Its contents come from the engine and
// game archives (linked whole); this unit only names the build.
extern "C" __attribute__((visibility("default"))) const char* carrowdeen_library_name() {
    return "carrowdeen";
}
