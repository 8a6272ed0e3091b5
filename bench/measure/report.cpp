/*
 * Turns benchmark figures into an aligned text table and into JSON objects. A figure starts in
 * measured() or missing() and carries its own target, and both outputs ask Figure::met() for the
 * verdict, so they cannot disagree. formatReport makes one pass over the figures, collecting notes
 * as it prints rows, and lists the notes underneath. Nothing is kept between calls.
 */
#include "bench/measure/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nn::bench {
namespace {

std::string targetText(const Figure& f) {
  switch (f.goal) {
    case Figure::Goal::AtLeast:
      return ">= " + formatValue(f.target);
    case Figure::Goal::AtMost:
      return "<= " + formatValue(f.target);
    case Figure::Goal::None:
      break;
  }
  return "";
}

// Never cuts: text longer than the width comes back whole and pushes the rest of its row to the
// right.
std::string pad(std::string s, size_t width, bool right = false) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

std::string text(const nlohmann::ordered_json& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end()) return "?";
  // dump() would put quotes around a string, so strings are taken out directly; a number such as 8
  // prints as 8.
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

std::optional<bool> Figure::met() const {
  // Comes first because *value below needs a value. A value equal to its target meets it in both
  // directions.
  if (!value || goal == Goal::None) return std::nullopt;
  return goal == Goal::AtLeast ? *value >= target : *value <= target;
}

Figure measured(std::string name, double value, std::string unit, Figure::Goal goal, double target, std::string note) {
  return {std::move(name), value, std::move(unit), goal, target, std::move(note)};
}

Figure missing(std::string name, std::string unit, std::string reason, Figure::Goal goal, double target) {
  return {std::move(name), std::nullopt, std::move(unit), goal, target, std::move(reason)};
}

std::string formatValue(double v) {
  char buf[64];
  const double a = std::fabs(v);
  // Whole numbers and values from 100 up get no decimals: 123.4 prints as 123 and 3 as 3. Below
  // that, 16.667 prints as 16.7, 0.5 as 0.50 and 0.00123 through %.3g as 0.00123. NaN fails each
  // comparison and also ends at %.3g.
  if (a >= 100 || v == std::floor(v))
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else if (a >= 10)
    std::snprintf(buf, sizeof buf, "%.1f", v);
  else if (a >= 0.01)
    std::snprintf(buf, sizeof buf, "%.2f", v);
  else
    std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

std::string formatReport(const nlohmann::ordered_json& m, const std::vector<Figure>& figures) {
  std::string out =
      "\nmachine: " + text(m, "cpu") + ", " + text(m, "cores") + " logical cores, " + text(m, "ram_gb") + " GB RAM\n";
  out += "         " + text(m, "kernel") + ", " + text(m, "os") + ", " + text(m, "compiler") + "\n";
  if (m.contains("gl_renderer"))
    out += "         OpenGL: " + text(m, "gl_renderer") + ", " + text(m, "gl_version") + "\n";
  out += "         load average " + text(m, "load_average") + " at the start\n\n";

  // Starts at the length of the heading "figure", so the heading fits when the names are shorter
  // or there are none.
  size_t nameWidth = 6;
  for (const Figure& f : figures) nameWidth = std::max(nameWidth, f.name.size());
  out += pad("figure", nameWidth) + "  " + pad("value", 10, true) + "  " + pad("unit", 8) + "  " + pad("target", 10) +
         "  met?  note\n";
  // 46 is the header after the name column: 34 up to the end of "target", then 12 for "  met?
  // note". Change it together with the column widths.
  out += std::string(nameWidth + 46, '-') + "\n";
  std::vector<std::string> notes;
  for (const Figure& f : figures) {
    const std::string value = f.value ? formatValue(*f.value) : "-";
    std::string met = f.met() ? (*f.met() ? "yes" : "NO") : "";
    if (!f.note.empty()) {
      // Figures skipped for one reason share its note.
      auto it = std::find(notes.begin(), notes.end(), f.note);
      // The insertion may move the vector's storage, so the returned iterator replaces the old
      // one. The position plus one is the printed number: the first distinct note is [1].
      if (it == notes.end()) it = notes.insert(notes.end(), f.note);
      met = pad(met, 4) + "  [" + std::to_string(it - notes.begin() + 1) + "]";
    }
    std::string line = pad(f.name, nameWidth) + "  " + pad(value, 10, true) + "  " + pad(f.unit, 8) + "  " +
                       pad(targetText(f), 10) + "  " + met;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  if (!notes.empty()) out += "\n";
  for (size_t i = 0; i < notes.size(); ++i) out += "[" + std::to_string(i + 1) + "] " + notes[i] + "\n";
  return out;
}

nlohmann::ordered_json figureJson(const Figure& f) {
  nlohmann::ordered_json j;
  j["name"] = f.name;
  j["value"] = f.value ? nlohmann::ordered_json(*f.value) : nlohmann::ordered_json(nullptr);
  j["unit"] = f.unit;
  // A figure without a goal still holds a number in target, so the goal decides whether it is
  // written.
  j["target"] = f.goal == Figure::Goal::None ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(f.target);
  j["goal"] = f.goal == Figure::Goal::AtLeast  ? nlohmann::ordered_json("at_least")
              : f.goal == Figure::Goal::AtMost ? nlohmann::ordered_json("at_most")
                                               : nlohmann::ordered_json(nullptr);
  const std::optional<bool> met = f.met();
  j["met"] = met ? nlohmann::ordered_json(*met) : nlohmann::ordered_json(nullptr);
  j["note"] = f.note.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(f.note);
  return j;
}

// Sorts its own copy, so the caller's order stays. For 4, 1, 3, 2 it averages the sorted items at
// 1 and 2, giving 2.5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace nn::bench
