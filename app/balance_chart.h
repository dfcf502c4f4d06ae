#pragma once
// The balance report's difficulty curve as an SVG image, written as text: two charts side by side,
// the win rate and the health left per level (both 0 to 100%), one coloured line per bot skill with a
// dot per level, axes with their ticks and labels, and a legend naming the skills. Each skill's line
// is a <polyline class="skill-line" data-skill="S">.

#include <filesystem>
#include <string>

#include "app/balance_stats.h"

namespace app {

std::string BalanceChartSvg(const BalanceTable& table);

/// Writes balance.svg into `dir`; empty on success, otherwise what went wrong.
std::string WriteBalanceChart(const BalanceTable& table, const std::filesystem::path& dir);

}  // namespace app
