// What recording costs on the frame path: a notification posted with nobody
// listening (counted and logged with its frame for the state dump), and one entry
// of the event log on its own (an analytics action: category and action).

#include "engine/base/Lifecycle.h"
#include "engine/core/EventLog.h"
#include "engine/services/NotificationCenter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_PostUnobservedNotification(benchmark::State& state) {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    const std::string name = "notifi_videoadsrewarded";
    for (auto _ : state) {
        nc->postNotification(name);
        if (state.iterations() % 8192 == 0) {
            state.PauseTiming();
            eng::lifecycle::resetAll(); // keep the record below its cap
            nc = eng::NotificationCenter::getInstance();
            state.ResumeTiming();
        }
    }
    eng::lifecycle::resetAll();
}
BENCHMARK(BM_PostUnobservedNotification);

void BM_EventLogAdd(benchmark::State& state) {
    eng::EventLog log;
    for (auto _ : state) {
        log.add("Action_Ux", "ActionName_GameLayer_Pause");
        if (log.size() == eng::EventLog::kDefaultCapacity) {
            state.PauseTiming();
            log.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_EventLogAdd);

} // namespace
