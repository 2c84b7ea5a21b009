// The game library. Its classes arrive subsystem by subsystem; this unit keeps
// the library non-empty until then.
namespace carrowdeen {
const char* gameVersion() {
    return "0.1.0";
}
} // namespace carrowdeen
