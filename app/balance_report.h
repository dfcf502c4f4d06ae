#pragma once
// The balance report as files: balance.json (per level and skill: runs, wins, win rate, time to win as
// median with its 10th-90th percentile and range, the means of health left, damage taken, strikes
// received, coins and gems earned; then every failed run with its level, skill and seed) and
// balance.md, the same as tables a designer reads. Numbers are rounded to what a designer reads, so
// the same runs give the same bytes.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/balance_stats.h"

namespace app {

nlohmann::ordered_json BalanceJson(const BalanceTable& table);
std::string BalanceMarkdown(const BalanceTable& table);

/// Writes `text` to `file` whole; empty on success, otherwise what went wrong (naming the file).
std::string WriteTextFile(const std::filesystem::path& file, const std::string& text);

/// Writes balance.json and balance.md into `dir`; empty on success, otherwise what went wrong.
std::string WriteBalanceReport(const BalanceTable& table, const std::filesystem::path& dir);

}  // namespace app
