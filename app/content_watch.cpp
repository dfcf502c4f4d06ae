#include "app/content_watch.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/ui/font.h"

namespace app {
namespace {

using engine::content::ContentFileChange;

/// A data asset's file: refilled in place, the scene left running.
bool IsDataFile(const ContentFileChange& change) { return change.path.rfind("data/", 0) == 0; }

/// The problem to show first: one in a file that changed (files that use it report only that it has
/// errors), else the first.
const engine::content::ContentError& Cause(const std::vector<engine::content::ContentError>& errors,
                                           const std::vector<ContentFileChange>& changes) {
  for (const auto& error : errors)
    for (const ContentFileChange& change : changes)
      if (error.file.ends_with("/" + change.path)) return error;
  return errors.front();
}

constexpr float kBannerFontPixels = 22.0f;
constexpr float kBannerPadding = 10.0f;
constexpr float kBannerLineSpacing = 1.25f;
/// A problem longer than this many lines ends in "...": the log has it whole.
constexpr std::size_t kBannerMaxLines = 3;

}  // namespace

ContentWatch::ContentWatch(engine::content::ContentLibrary& library, engine::Runtime& runtime, engine::Log& log)
    : library_(library), runtime_(runtime), log_(log), watcher_(library.Root()) {}

void ContentWatch::Poll() {
  if (auto changes = watcher_.Poll(engine::content::ContentWatcher::Clock::now())) Reload(*changes);
}

void ContentWatch::Reload(const std::vector<ContentFileChange>& changes) {
  const std::string what = engine::content::DescribeChanges(changes);
  std::vector<std::string> refreshed;
  const std::vector<engine::content::ContentError> errors = library_.Reload(refreshed);
  if (!errors.empty()) {
    for (const auto& error : errors) log_.Error(error.ToString());
    const std::string cause = Cause(errors, changes).ToString();
    log_.Error(fmt::format("[watch] kept the running content: {} problem(s) ({})", errors.size(), what));
    const std::string outcome = fmt::format("refused ({}): {} problem(s), among them {}", what, errors.size(), cause);
    banner_ = fmt::format("Content not reloaded, {} problem(s): {}", errors.size(), cause);
    bannerLines_.clear();
    Report(outcome, true);
    return;
  }
  banner_.clear();
  if (std::all_of(changes.begin(), changes.end(), IsDataFile)) {
    Report(refreshed.empty() ? fmt::format("checked ({}): nothing to refresh", what)
                             : fmt::format("refreshed {} ({})", fmt::join(refreshed, ", "), what));
    return;
  }
  const std::string scene = runtime_.ActiveScene().Name();
  const auto& scenes = library_.BuildList();
  if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) {
    Report(fmt::format("reloaded the content ({}); the scene \"{}\" is no longer in the build list and plays on", what,
                       scene));
    return;
  }
  runtime_.LoadScene(scene);
  Report(fmt::format("reloaded \"{}\" ({})", scene, what));
}

void ContentWatch::Report(std::string outcome, bool logged) {
  if (!logged) log_.Info("[watch] " + outcome);
  ++outcomes_;
  lastOutcome_ = std::move(outcome);
}

void ContentWatch::Install(engine::render::Overlays& overlays) const {
  overlays.Add("content-watch", [this](glm::vec2 screen, std::vector<engine::render::WidgetDraw>& out) {
    if (banner_.empty()) return;
    // Wrapped to the screen once per banner and width, not every frame.
    const float width = screen.x - 2.0f * kBannerPadding;
    if (width != bannerWidth_ || bannerLines_.empty()) {
      bannerLines_ = engine::ui::Font::Default().Layout(banner_, kBannerFontPixels, std::max(width, 1.0f));
      if (bannerLines_.size() > kBannerMaxLines) {
        bannerLines_.resize(kBannerMaxLines);
        bannerLines_.back().text += " ...";
      }
      bannerWidth_ = width;
    }
    // A strip along the top, over the game and its widgets, so a refused edit cannot go unnoticed.
    const float lineHeight = kBannerFontPixels * kBannerLineSpacing;
    const float height = static_cast<float>(bannerLines_.size()) * lineHeight + 2.0f * kBannerPadding;
    out.push_back(engine::render::FullScreenPanel({screen.x, height}, {0.55f, 0.08f, 0.08f, 0.9f}));
    for (std::size_t i = 0; i < bannerLines_.size(); ++i)
      out.push_back(engine::render::TextLine(bannerLines_[i].text,
                                             {kBannerPadding, kBannerPadding + static_cast<float>(i) * lineHeight},
                                             kBannerFontPixels, {1.0f, 1.0f, 1.0f, 1.0f}));
  });
}

}  // namespace app
