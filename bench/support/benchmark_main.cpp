// The main of the Google Benchmark programs: registers the linked modules' types first, as the
// game does at start-up, so scenes and prefabs built by the benchmarks can name them.

#include <benchmark/benchmark.h>

#include "engine/core/type_registry.h"

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
