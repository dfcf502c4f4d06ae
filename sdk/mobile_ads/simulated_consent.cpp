/*
 * Simulates the consent platform around one status, kept in memory and in a small JSON file.
 * Update works out whether consent is required and whether a form can be loaded.
 * LoadAndShowConsentFormIfRequired and a loaded form's Show both lead to ShowConsentForm, which
 * allows one form on screen at a time; AnswerForm, reached from a timer or a script, takes it
 * down, settles the status and reports back. The state lives in the shared SimulationCore, and
 * completions are queued with After, so none runs inside the call that caused it.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/atomic_file.h"
#include "sdk/mobile_ads/simulation_core.h"

namespace sdk::mobile_ads {
namespace {

// Reported for each failure here except loading a form when none is available, which gives
// kNoForm.
constexpr int kInternalError = 1;
constexpr int kNoForm = 2;

// Matches the exact names ConsentStatusName writes; any other text gives nothing, which
// LoadConsentStatus treats as an unusable file. A new status has to be added to this list as well,
// or it could be stored but not read back.
std::optional<ConsentStatus> StatusFromName(std::string_view name) {
  for (ConsentStatus s :
       {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required, ConsentStatus::Obtained})
    if (name == ConsentStatusName(s)) return s;
  return std::nullopt;
}

/// A form loaded without being shown; showing it puts it on screen like the platform's own.
class SimulatedConsentForm final : public ConsentForm {
 public:
  explicit SimulatedConsentForm(std::weak_ptr<detail::SimulationCore> core) : core_(std::move(core)) {}
  void Show(FormCompletion onDismissed) override {
    auto core = core_.lock();
    // With the simulation gone there is no queue left to report through, so onDismissed is never
    // called.
    if (!core) return;
    if (shown_) {
      core->After(0.0, [onDismissed = std::move(onDismissed)] {
        if (onDismissed) onDismissed(FormError{kInternalError, "The consent form has already been shown."});
      });
      return;
    }
    shown_ = true;
    core->ShowConsentForm(std::move(onDismissed));
  }

 private:
  std::weak_ptr<detail::SimulationCore> core_;
  bool shown_ = false;
};

}  // namespace

// These names are also the stored file format: renaming one makes existing files unreadable and
// their status starts as unknown.
const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "not-required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
  }
  return "unknown";
}

namespace detail {

void SimulationCore::LoadConsentStatus() {
  consentStatus = ConsentStatus::Unknown;
  std::error_code ec;
  if (consentFile.empty() || !std::filesystem::exists(consentFile, ec)) return;
  std::vector<std::uint8_t> bytes;
  // An empty result means success. The limit of 64 * 1024 = 65536 bytes keeps a wrong, huge file
  // from being loaded whole.
  std::string why = engine::ReadWholeFile(consentFile, bytes, 64u * 1024u);
  if (why.empty()) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which fails
    // is_object() below and ends in the warning.
    auto stored = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (stored.is_object() && stored.contains("status") && stored["status"].is_string()) {
      if (std::optional<ConsentStatus> status = StatusFromName(stored["status"].get<std::string>())) {
        consentStatus = *status;
        return;
      }
    }
    why = fmt::format("{}: not a stored consent status", consentFile.string());
  }
  // The platform starts over as on a fresh install; the file is replaced on the next change.
  if (engine::Log* log = GetLog()) log->Warning(fmt::format("{} (consent status starts unknown)", why));
}

void SimulationCore::StoreConsentStatus() {
  if (consentFile.empty()) return;
  const std::string text = nlohmann::json{{"status", ConsentStatusName(consentStatus)}}.dump() + "\n";
  if (std::string why = engine::WriteFileAtomically(consentFile, text); !why.empty())
    if (engine::Log* log = GetLog()) log->Error(why);
}

void SimulationCore::ShowConsentForm(FormCompletion onDismissed) {
  if (formOnScreen) {
    After(0.0, [onDismissed = std::move(onDismissed)] {
      if (onDismissed) onDismissed(FormError{kInternalError, "A consent form is already on screen."});
    });
    return;
  }
  // Form ids start above 0, as 0 in formOnScreen means that no form is up.
  formOnScreen = ++lastForm;
  formDismissed = std::move(onDismissed);
  if (config.consent.answer == ConsentConfig::Answer::Wait) return;
  std::weak_ptr<SimulationCore> weak = weak_from_this();
  // The id ties this timer to its own form. If a script answers form 1 early and form 2 is then
  // shown, the late timer still carries 1 and AnswerForm ignores it.
  After(config.consent.answerAfter, [weak, form = formOnScreen, answer = config.consent.answer] {
    if (auto core = weak.lock()) core->AnswerForm(form, answer);
  });
}

void SimulationCore::AnswerForm(std::uint64_t form, ConsentConfig::Answer answer) {
  if (form == 0 || form != formOnScreen) return;  // answered already
  formOnScreen = 0;
  // The slot is emptied now because the completion runs later, and another form may be shown and
  // fill the slot before that.
  FormCompletion done = std::move(formDismissed);
  formDismissed = nullptr;
  std::optional<FormError> error;
  if (answer == ConsentConfig::Answer::FormError) {
    // The status and its file stay as they were, so a form that failed can be requested again.
    error = FormError{kInternalError, config.consent.formError};
  } else {
    // A user who declines leaves consent required: no ads may be requested.
    consentStatus = answer == ConsentConfig::Answer::Consent ? ConsentStatus::Obtained : ConsentStatus::Required;
    StoreConsentStatus();
  }
  // Declining also completes without an error; the caller has to look at the status or
  // CanRequestAds() to tell it from consent.
  After(0.0, [done = std::move(done), error] {
    if (done) done(error);
  });
}

}  // namespace detail

void SimulatedConsentPlatform::Update(const ConsentRequestParameters& parameters, FormCompletion onUpdated) {
  std::weak_ptr<detail::SimulationCore> weak = core_;
  const auto geography = parameters.consentDebugSettings.debugGeography;
  core_->After(core_->config.consent.latency, [weak, geography, onUpdated = std::move(onUpdated)] {
    auto core = weak.lock();
    if (!core) return;
    const ConsentConfig& consent = core->config.consent;
    if (!consent.updateError.empty()) {
      if (onUpdated) onUpdated(FormError{kInternalError, consent.updateError});
      // A failed update leaves status, form availability and file untouched, so an earlier consent
      // still counts.
      return;
    }
    // A forced geography wins over the configuration: with NotEEA the result is false even when
    // consent.required is true.
    const bool required = geography == ConsentDebugSettings::Geography::EEA      ? true
                          : geography == ConsentDebugSettings::Geography::NotEEA ? false
                                                                                 : consent.required;
    // Consent already obtained survives an update where it is required, but where it is not
    // required the status becomes NotRequired and the earlier consent is overwritten.
    if (!required) {
      core->consentStatus = ConsentStatus::NotRequired;
    } else if (core->consentStatus != ConsentStatus::Obtained) {
      core->consentStatus = ConsentStatus::Required;
    }
    // Also true once consent is obtained, so that LoadConsentForm can offer the form again to
    // change the answer.
    core->consentFormAvailable = required;
    core->StoreConsentStatus();
    if (onUpdated) onUpdated(std::nullopt);
  });
}

void SimulatedConsentPlatform::LoadAndShowConsentFormIfRequired(FormCompletion onComplete) {
  // An unknown status completes at once too, without a form: an Update, or a stored "required",
  // has to come first.
  if (core_->consentStatus != ConsentStatus::Required) {
    core_->After(0.0, [onComplete = std::move(onComplete)] {
      if (onComplete) onComplete(std::nullopt);
    });
    return;
  }
  core_->ShowConsentForm(std::move(onComplete));
}

void SimulatedConsentPlatform::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) {
  std::weak_ptr<detail::SimulationCore> weak = core_;
  core_->After(core_->config.consent.latency, [weak, onLoaded = std::move(onLoaded)] {
    auto core = weak.lock();
    if (!core || !onLoaded) return;
    if (!core->consentFormAvailable) {
      onLoaded(nullptr, FormError{kNoForm, "No available form can be built."});
      return;
    }
    onLoaded(std::make_shared<SimulatedConsentForm>(weak), std::nullopt);
  });
}

void SimulatedConsentPlatform::Reset() {
  core_->consentStatus = ConsentStatus::Unknown;
  core_->consentFormAvailable = false;
  std::error_code ec;
  // The error code keeps a missing or locked file from throwing.
  if (!core_->consentFile.empty()) std::filesystem::remove(core_->consentFile, ec);
}

}  // namespace sdk::mobile_ads
