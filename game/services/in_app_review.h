#pragma once
// InAppReview: the attachment point for the platform's review prompt. It holds the dialog's parts and
// sounds; no review flow exists, so nothing shows the dialog. One lives at a time: a later one
// removes its own object. It does not keep its object across scene loads by itself.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {
class AudioSource;
namespace content {
class Registry;
}  // namespace content
}  // namespace engine

namespace game {

class InAppReview : public engine::Component {
 public:
  /// The review dialog's parts.
  struct ReviewDialogUI {
    engine::Ref<engine::SceneObject> reviewDialog;
    engine::Ref<engine::ui::Button> submitButton;
    engine::Ref<engine::ui::Button> laterButton;
    engine::Ref<engine::ui::Text> Title;
    std::vector<engine::Ref<engine::SceneObject>> stars;  ///< the star rating elements

    /// The chosen number of stars; 0 at start. Nothing is redrawn when it changes.
    int SelectedStars() const { return selectedStars_; }
    void SetSelectedStars(int count) { selectedStars_ = count; }

   private:
    // Content may author the starting count.
    friend void RegisterServicesTypes(engine::content::Registry& registry);

    int selectedStars_ = 0;
  };

  /// The dialog's sounds. No operation chooses between the clips.
  struct AudioManager {
    engine::Ref<engine::AudioSource> audioSource;
    std::string sadClip;  ///< sound asset paths, like AudioSource::clip
    std::string happyClip;
    std::string clickClip;
    std::string openDialogClip;

    /// Plays `clip` once on `audioSource` over whatever it already plays; does nothing when either
    /// is missing.
    void PlaySound(const std::string& clip) const;
  };

  /// The registered review component; set when the first one is created.
  static const engine::Ref<InAppReview>& Instance() { return instance_; }

  ReviewDialogUI ui;
  AudioManager audioManager;

 protected:
  void OnCreated() override;

 private:
  static thread_local engine::Ref<InAppReview> instance_;
};

}  // namespace game
