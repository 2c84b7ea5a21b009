/*
 * Times looking up one string key in a 17-entry map.
 */
#include "engine/base/Value.h"

#include <benchmark/benchmark.h>

static void valueMapLookup(benchmark::State& state) {
    eng::ValueMap m;
    for (int i = 0; i < 17; ++i) {
        m["key" + std::to_string(i)] = i;
    }
    for (auto _ : state) {
        // The result is otherwise unused, so the compiler could drop the lookup.
        benchmark::DoNotOptimize(eng::valueAt(m, "key9").asInt());
    }
}
BENCHMARK(valueMapLookup);
