// The coin shop on the HUD of a level, played by the real executable through the
// script driver with each simulated store: a purchase credits its package only when
// the store sells it (samples/scripts/hudshop.script holds the checks of a sale,
// tests/data/scripts/hudshop-nocredit.script those of a failed or cancelled one).
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int play(const std::string& script, const std::string& store, std::string& output) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (bin == nullptr) {
        output = "CARROWDEEN_BIN is not set";
        return -1;
    }
    testsupport::TempDir dir;
    return testsupport::runCommand("cd '" + dir.str() + "' && '" + bin + "' --headless --script '" +
                                       script + "' --store " + store + " --data-dir '" + dir.str() +
                                       "/data' --resources '" + testsupport::resourcesPath() + "'",
                                   output);
}

TEST(CoinShopScript, ASalePaysThePackageOnceAndAFailedOrCancelledOneNothing) {
    const std::string data = CARROWDEEN_TEST_DATA;
    const struct {
        const char* store;
        std::string script;
    } cases[] = {
        {"ok", data + "/../../samples/scripts/hudshop.script"},
        {"fail", data + "/scripts/hudshop-nocredit.script"},
        {"cancel", data + "/scripts/hudshop-nocredit.script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        std::string output;
        EXPECT_EQ(play(c.script, c.store, output), 0) << output;
    }
}

} // namespace
