/*
 * Turns the aggregated balance table into one SVG page held in a string, and writes it to disk
 * with WriteTextFile. BalanceChartSvg puts down the page and its styles, calls Chart twice with a
 * different figure read from each cell, and closes with the legend. LevelX and ShareY map levels
 * and shares to points on the page for ticks, lines and dots alike, which keeps them aligned.
 * Chart and the legend pick a skill's colour by the same index, so they must change together.
 */
#include "app/balance_chart.h"

#include <fmt/format.h>

#include <array>

#include "app/balance_report.h"

namespace app {
namespace {

// The page, and one chart's plot area within it (points).
constexpr double kWidth = 980.0;
// Leaves room below the plots, which end at y 365: level numbers at 385, the axis label at 407 and
// the legend at 440.
constexpr double kHeight = 470.0;
constexpr double kPlotLeft = 80.0;
constexpr double kPlotTop = 85.0;
constexpr double kPlotWidth = 380.0;
constexpr double kPlotHeight = 280.0;
// Puts the second plot at x 550 to 930 on a page 980 wide. The first ends at 460, which leaves 90
// points for the second one's percent labels.
constexpr double kChartStep = 470.0;  // from one chart's left edge to the next's

// clang-format off
constexpr std::array<const char*, 8> kColours = {
    "#d62728", "#ff7f0e", "#2ca02c", "#1f77b4", "#9467bd", "#8c564b", "#e377c2", "#17becf"};
// clang-format on

double LevelX(double left, int level, int levels) {
  // A single level goes in the middle, since the formula below would divide by zero. With 5
  // levels, level 2 lies 380 * 1 / 4 = 95 points right of the edge.
  if (levels <= 1) return left + kPlotWidth / 2.0;
  return left + kPlotWidth * (level - 1) / (levels - 1);
}

// SVG's y grows downwards, so the share is turned over: 1 is at y 85, 0.25 at 295 and 0 at 365.
double ShareY(double share) { return kPlotTop + kPlotHeight * (1.0 - share); }

/// One chart: its frame, grid, ticks and labels, then a line per skill of `figure` per level.
template <class Figure>
std::string Chart(const BalanceTable& table, int index, const char* title, Figure figure) {
  const double left = kPlotLeft + kChartStep * index;
  std::string svg =
      fmt::format("  <g class=\"chart\">\n    <text x=\"{:.1f}\" y=\"{:.1f}\" class=\"title\">{}</text>\n",
                  left + kPlotWidth / 2.0, kPlotTop - 20.0, title);
  // Five grid lines, from 0% to 100% in steps of 25. Dividing by 4.0 keeps the fraction that
  // integer division would drop.
  for (int tick = 0; tick <= 4; ++tick) {
    const double y = ShareY(tick / 4.0);
    svg += fmt::format(
        "    <line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" class=\"grid\"/>\n"
        "    <text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick\" text-anchor=\"end\">{}%</text>\n",
        left, y, left + kPlotWidth, y, left - 8.0, y + 4.0, tick * 25);
  }
  for (int level = 1; level <= table.levels; ++level) {
    const double x = LevelX(left, level, table.levels);
    svg += fmt::format(
        "    <line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" class=\"axis\"/>\n"
        "    <text x=\"{0:.1f}\" y=\"{3:.1f}\" class=\"tick\" text-anchor=\"middle\">{4}</text>\n",
        x, kPlotTop + kPlotHeight, kPlotTop + kPlotHeight + 5.0, kPlotTop + kPlotHeight + 20.0, level);
  }
  svg += fmt::format(
      "    <line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" class=\"axis\"/>\n"
      "    <line x1=\"{0:.1f}\" y1=\"{2:.1f}\" x2=\"{3:.1f}\" y2=\"{2:.1f}\" class=\"axis\"/>\n"
      "    <text x=\"{4:.1f}\" y=\"{5:.1f}\" class=\"label\" text-anchor=\"middle\">Level</text>\n",
      left, kPlotTop, kPlotTop + kPlotHeight, left + kPlotWidth, left + kPlotWidth / 2.0,
      kPlotTop + kPlotHeight + 42.0);
  for (std::size_t s = 0; s < table.skills.size(); ++s) {
    // Colours repeat from the ninth skill on; the legend wraps the same way.
    const char* colour = kColours[s % kColours.size()];
    std::string points, dots;
    // Levels count from 1 and skills from 0, as At takes them. The loop covers every level, so a
    // line has a point for each.
    for (int level = 1; level <= table.levels; ++level) {
      const double x = LevelX(left, level, table.levels);
      const double y = ShareY(figure(table.At(level, static_cast<int>(s))));
      points += fmt::format("{}{:.1f},{:.1f}", points.empty() ? "" : " ", x, y);
      dots += fmt::format("    <circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"4\" fill=\"{}\"/>\n", x, y, colour);
    }
    // The dots come after the line because SVG paints in document order, and so they lie on top of
    // it.
    svg += fmt::format(
        "    <polyline class=\"skill-line\" data-skill=\"{}\" points=\"{}\" fill=\"none\" stroke=\"{}\" "
        "stroke-width=\"2.5\"/>\n{}",
        table.skills[s], points, colour, dots);
  }
  return svg + "  </g>\n";
}

}  // namespace

std::string BalanceChartSvg(const BalanceTable& table) {
  // Doubled braces come out of fmt as single ones, as CSS needs; a single brace here would be read
  // as a placeholder.
  std::string svg = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" viewBox=\"0 0 {0:.0f} "
      "{1:.0f}\">\n"
      "  <style>\n"
      "    text {{ font-family: DejaVu Sans, Arial, sans-serif; fill: #222; }}\n"
      "    .title {{ font-size: 18px; font-weight: bold; text-anchor: middle; }}\n"
      "    .tick {{ font-size: 12px; }}\n"
      "    .label {{ font-size: 14px; }}\n"
      "    .grid {{ stroke: #ddd; stroke-width: 1; }}\n"
      "    .axis {{ stroke: #444; stroke-width: 1.5; }}\n"
      "  </style>\n"
      "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "  <text x=\"{2:.1f}\" y=\"26\" class=\"title\">Difficulty curve: the bot at each skill, level by level</text>\n",
      kWidth, kHeight, kWidth / 2.0);
  svg += Chart(table, 0, "Win rate", [](const BalanceCell& cell) { return cell.winRate; });
  svg += Chart(table, 1, "Health left", [](const BalanceCell& cell) { return cell.healthLeft; });
  // The legend, centred under the charts.
  const double legendWidth = 130.0 * static_cast<double>(table.skills.size());
  // Each skill takes 130 points: three make 390, so the legend starts at x 295.
  double x = (kWidth - legendWidth) / 2.0;
  const double y = kHeight - 30.0;
  svg += "  <g class=\"legend\">\n";
  for (std::size_t s = 0; s < table.skills.size(); ++s, x += 130.0)
    svg += fmt::format(
        "    <line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"{3}\" stroke-width=\"3\"/>\n"
        "    <text x=\"{4:.1f}\" y=\"{5:.1f}\" class=\"label\">skill {6}</text>\n",
        x, y, x + 30.0, kColours[s % kColours.size()], x + 38.0, y + 5.0, table.skills[s]);
  return svg + "  </g>\n</svg>\n";
}

std::string WriteBalanceChart(const BalanceTable& table, const std::filesystem::path& dir) {
  // The folder must exist already, as opening a file does not create it.
  return WriteTextFile(dir / "balance.svg", BalanceChartSvg(table));
}

}  // namespace app
