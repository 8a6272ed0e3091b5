#pragma once
// The figures of a benchmark run: the table on standard output and the JSON file.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace nn::bench {

struct Figure {
  enum class Goal { None, AtLeast, AtMost };
  std::string name;
  /// Empty when the figure could not be measured; `note` says why.
  std::optional<double> value;
  std::string unit;
  Goal goal = Goal::None;
  double target = 0;
  /// Why the figure is missing, or how it was measured.
  std::string note;

  /// True or false against the target; nullopt without a target or a value.
  std::optional<bool> met() const;
};

/// A figure with a value.
Figure measured(std::string name, double value, std::string unit, Figure::Goal goal = Figure::Goal::None,
                double target = 0, std::string note = "");
/// A figure that could not be measured, with the reason ("skipped: ..." or "failed: ...").
Figure missing(std::string name, std::string unit, std::string reason, Figure::Goal goal = Figure::Goal::None,
               double target = 0);

/// The machine lines and the table: figure, value, unit, target, met?; notes below it.
std::string formatReport(const nlohmann::ordered_json& machine, const std::vector<Figure>& figures);
/// {"name","value","unit","target","goal":"at_least"|"at_most","met","note"}, null for what is not there.
nlohmann::ordered_json figureJson(const Figure& figure);

/// The value printed with three significant digits or more (no exponent for everyday sizes).
std::string formatValue(double value);
/// The middle value (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> values);

}  // namespace nn::bench
