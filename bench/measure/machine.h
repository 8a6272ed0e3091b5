#pragma once
// What the figures were measured on, for the head of the report.
#include <nlohmann/json.hpp>

namespace nn::bench {

/// CPU model, logical cores, memory, kernel, operating system, the compiler that built the
/// benchmarks and the load average now: {"cpu":..,"cores":..,"ram_gb":..,"kernel":..,"os":..,
/// "compiler":..,"load_average":..}. Fields that cannot be read are left out.
nlohmann::ordered_json describeMachine();

}  // namespace nn::bench
