/*
 * Collects a description of the host as one JSON object, from text files under /proc and /etc,
 * system calls and compiler macros, adding most keys only when their source gave a value.
 */
#include "bench/measure/machine.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace nn::bench {
namespace {

// The value after "key" and a colon or equals sign on the first line that starts with it.
std::string field(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    // The search starts behind the key, so "model name : X" and PRETTY_NAME="X" both split at
    // their own separator.
    size_t at = line.find_first_of(":=", key.size());
    if (at == std::string::npos) continue;
    std::string v = line.substr(at + 1);
    // A value of nothing but blanks and quotes is erased whole, and callers then leave the key
    // out.
    v.erase(0, v.find_first_not_of(" \t\""));
    while (!v.empty() && (v.back() == '"' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    return v;
  }
  return "";
}

}  // namespace

nlohmann::ordered_json describeMachine() {
  nlohmann::ordered_json m;
  if (std::string cpu = field("/proc/cpuinfo", "model name"); !cpu.empty()) m["cpu"] = cpu;
  m["cores"] = ::sysconf(_SC_NPROCESSORS_ONLN);
  // The value reads like "16384000 kB" and strtod stops at the blank: 16384000 / 1024 / 1024 =
  // 15.625, which rounds to 15.6.
  if (std::string kb = field("/proc/meminfo", "MemTotal"); !kb.empty())
    m["ram_gb"] = std::round(std::strtod(kb.c_str(), nullptr) / 1024 / 1024 * 10) / 10;
  utsname u{};
  if (::uname(&u) == 0) m["kernel"] = std::string(u.sysname) + " " + u.release + " " + u.machine;
  if (std::string os = field("/etc/os-release", "PRETTY_NAME"); !os.empty()) m["os"] = os;
#if defined(__clang__)
  m["compiler"] = "clang " __clang_version__;
#elif defined(__GNUC__)
  m["compiler"] = "g++ " __VERSION__;
#endif
  double load[1];
  if (::getloadavg(load, 1) == 1) m["load_average"] = std::round(load[0] * 100) / 100;
  return m;
}

}  // namespace nn::bench
