// The cost of parsing one board record, as the game does after every poll:
// an accepted record, and a buffer that holds none (first byte not a sign).
//
//   record_benchmark [--benchmark_...]      (Google Benchmark's options)

#include <array>
#include <cstdint>
#include <cstring>

#include <benchmark/benchmark.h>

#include "board_record.h"

namespace {

std::array<std::uint8_t, 64> bufferWith(const char* text) {
    std::array<std::uint8_t, 64> buffer{};
    std::memcpy(buffer.data(), text, std::strlen(text));
    return buffer;
}

void parse(benchmark::State& state, const char* text) {
    const std::array<std::uint8_t, 64> buffer = bufferWith(text);
    BoardReading reading;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseBoardRecord(buffer, reading));
        benchmark::DoNotOptimize(reading);
    }
}

BENCHMARK_CAPTURE(parse, record, "+012.34 -005.67 +000.00 TT");
BENCHMARK_CAPTURE(parse, no_record, " 012.34 -005.67 +000.00 TT");

}  // namespace

BENCHMARK_MAIN();
