// Money arithmetic: BigInteger against plain int64 for the same work. The argument is the number of decimal
// digits of the amounts (int64 holds 18 at most, so it runs at 15 only).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/base/BigInteger.h"

using engine::BigInteger;

namespace {

// A money-sized amount with `digits` digits: 1234567890123... cut to length.
BigInteger Amount(int digits) {
  std::string text;
  for (int i = 0; i < digits; ++i) text.push_back(static_cast<char>('1' + i % 9));
  return *BigInteger::TryParse(text);
}

constexpr int64_t kAmount15 = 123456789123456;  // 15 digits

// One iteration adds and takes away an income, so the balance keeps its size; items are single operations.
void BM_BigIntegerAdd(benchmark::State& state) {
  const BigInteger income = Amount(static_cast<int>(state.range(0)));
  BigInteger money = Amount(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    money += income;
    benchmark::DoNotOptimize(money);
    money -= income;
    benchmark::DoNotOptimize(money);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_BigIntegerAdd)->Arg(15)->Arg(30)->Arg(60);

void BM_Int64Add(benchmark::State& state) {
  int64_t income = kAmount15;
  int64_t money = kAmount15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(income);
    money += income;
    benchmark::DoNotOptimize(money);
    money -= income;
    benchmark::DoNotOptimize(money);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_Int64Add);

// A price times a multiplier of the same size, the shape of reward = base * level multiplier.
void BM_BigIntegerMultiply(benchmark::State& state) {
  const BigInteger a = Amount(static_cast<int>(state.range(0)) / 2);
  const BigInteger b = Amount(static_cast<int>(state.range(0)) / 2);
  for (auto _ : state) {
    BigInteger product = a * b;
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_BigIntegerMultiply)->Arg(15)->Arg(30)->Arg(60);

// The percentage step that prices use: value * percent / 100, with an int64 factor.
void BM_BigIntegerPercent(benchmark::State& state) {
  const BigInteger price = Amount(static_cast<int>(state.range(0)));
  int64_t percent = 15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(percent);
    BigInteger discounted = price - price * percent / 100;
    benchmark::DoNotOptimize(discounted);
  }
}
BENCHMARK(BM_BigIntegerPercent)->Arg(15)->Arg(30)->Arg(60);

void BM_Int64Multiply(benchmark::State& state) {
  int64_t a = 12345678, b = 1234567;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    int64_t product = a * b;
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_Int64Multiply);

void BM_Int64Percent(benchmark::State& state) {
  int64_t price = kAmount15, percent = 15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(price);
    benchmark::DoNotOptimize(percent);
    int64_t discounted = price - price * percent / 100;
    benchmark::DoNotOptimize(discounted);
  }
}
BENCHMARK(BM_Int64Percent);

void BM_BigIntegerToString(benchmark::State& state) {
  const BigInteger money = Amount(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string text = money.ToString();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_BigIntegerToString)->Arg(15)->Arg(30)->Arg(60);

void BM_Int64ToString(benchmark::State& state) {
  int64_t money = kAmount15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(money);
    std::string text = std::to_string(money);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Int64ToString);

// Reading money back from the save file's decimal text.
void BM_BigIntegerParse(benchmark::State& state) {
  const std::string text = Amount(static_cast<int>(state.range(0))).ToString();
  for (auto _ : state) {
    auto value = BigInteger::TryParse(text);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_BigIntegerParse)->Arg(15)->Arg(30)->Arg(60);

void BM_Int64Parse(benchmark::State& state) {
  const std::string text = std::to_string(kAmount15);
  for (auto _ : state) {
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_Int64Parse);

}  // namespace

BENCHMARK_MAIN();
