// The idle-income shape of the game loop (growth, accumulation, threshold
// with a rising bar) on clickerNum and on plain doubles. Goal: clickerNum
// within 4x of double.
#include <benchmark/benchmark.h>

#include <ctime>

#include "model/base/SpecialCalc.h"

namespace {

constexpr int kSteps = 20000000;

double doubleLoop() {
    double a = 1000, b = 0, c = 1e6;
    for (int i = 0; i < kSteps; ++i) {
        a = a * 1.000001;
        b = b + a;
        if (b > c) {
            b = b - c;
            c = c * 1.07;
        }
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(c);
    return b;
}

double clickerNumLoop() {
    clickerNum a = SpecialCalc::toClickerNum(1000.0);
    clickerNum b = SpecialCalc::toClickerNum(0.0);
    clickerNum c = SpecialCalc::toClickerNum(1e6);
    for (int i = 0; i < kSteps; ++i) {
        a = SpecialCalc::multTwoNum(a, 1.000001);
        b = SpecialCalc::addTwoNum(b, a);
        if (SpecialCalc::compareTwoNum(b, c) > 0) {
            b = SpecialCalc::subTwoNum(b, c);
            c = SpecialCalc::multTwoNum(c, 1.07);
        }
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(c);
    return SpecialCalc::toDouble(b);
}

void BM_DoubleLoop(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(doubleLoop());
    }
}

void BM_ClickerNumLoop(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(clickerNumLoop());
    }
}

// This thread's processor time: on a shared machine wall time also counts
// the time other programs had the core.
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Times both loops back to back in each iteration and reports the ratio.
void BM_ClickerNumOverDouble(benchmark::State& state) {
    double doubleSeconds = 0;
    double clickerSeconds = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        benchmark::DoNotOptimize(doubleLoop());
        const double t1 = threadSeconds();
        benchmark::DoNotOptimize(clickerNumLoop());
        const double t2 = threadSeconds();
        doubleSeconds += t1 - t0;
        clickerSeconds += t2 - t1;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["double_ms"] = 1000.0 * doubleSeconds / runs;
    state.counters["clickerNum_ms"] = 1000.0 * clickerSeconds / runs;
    state.counters["ratio"] = clickerSeconds / doubleSeconds;
}

}  // namespace

BENCHMARK(BM_DoubleLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickerNumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickerNumOverDouble)->Unit(benchmark::kMillisecond)->Iterations(10);
