// The command-line flags of the simulated host.
#include "host/SimulatedHost.h"

#include "platform/PlatformConfig.h"

#include <CLI/CLI.hpp>

namespace host {

// Registers the simulated host's options with CLI11, then starts the host from the parsed values.
// Parsing writes through references into the caller's options and path, so both must outlive the
// parse, and startSimulatedHost belongs after it.
void addSimulatedHostFlags(CLI::App& app, SimulatedHostOptions& options,
                           std::string& platformConfig) {
    app.add_option_function<std::string>(
           "--ads",
           [&options](const std::string& v) {
               // The IsMember check rejects other words before this runs, so the fallback only
               // ever means "fill"; without the flag the struct's default stays.
               options.ads = v == "nofill" ? AdFill::NoFill : AdFill::Fill;
           },
           "Simulated ad network: fill (every ad loads, the default) or nofill (every load "
           "fails)")
        ->check(CLI::IsMember({"fill", "nofill"}));
    app.add_option_function<std::string>(
           "--store",
           [&options](const std::string& v) {
               options.store = v == "fail"     ? StoreOutcome::Fail
                               : v == "cancel" ? StoreOutcome::Cancel
                                               : StoreOutcome::Ok;
           },
           "Simulated store: purchases succeed (ok, the default), fail (fail) or are cancelled "
           "by the player (cancel)")
        ->check(CLI::IsMember({"ok", "fail", "cancel"}));
    // ExistingFile tests only that the file is there; its contents are first read in
    // startSimulatedHost.
    app.add_option("--platform-config", platformConfig,
                   "JSON file with the ad-unit and store product identifiers "
                   "(also: environment variable CARROWDEEN_PLATFORM_CONFIG)")
        ->check(CLI::ExistingFile);
}

void startSimulatedHost(const SimulatedHostOptions& options, const std::string& platformConfig) {
    // An empty path means the flag was not given, and loadFile is not called.
    if (!platformConfig.empty()) {
        platform::PlatformConfig::loadFile(platformConfig);
    }
    SimulatedHost::install(options);
}

} // namespace host
