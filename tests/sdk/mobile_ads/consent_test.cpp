// The simulated consent platform: status, update, form and its answers, kept across runs.

#include <gtest/gtest.h>

#include <string>

#include "sdk_world.h"
#include "support/temp_dir.h"

namespace sdk::mobile_ads {
namespace {

using testing::SdkWorld;

// Sets only the two fields these tests vary and leaves latencies and error texts at their
// defaults.
AdsConfig Required(ConsentConfig::Answer answer) {
  AdsConfig config;
  config.consent.required = true;
  config.consent.answer = answer;
  return config;
}

/// Updates the consent information and shows the form if required; returns what the form's
/// completion got ("" for no error), or "(none)" when it was not called within `seconds`.
std::string Gather(SdkWorld& world, double seconds = 3.0) {
  // Needed because an empty string already means "completed without an error"; this start value
  // marks a completion that never ran.
  std::string result = "(none)";
  ConsentPlatform& consent = world.ads.Consent();
  consent.Update({}, [&](std::optional<FormError> error) {
    if (error) {
      // The prefix tells which stage failed. The early return matters too, as no form is requested
      // after a failed update.
      result = "update: " + error->message;
      return;
    }
    consent.LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { result = e ? e->message : ""; });
  });
  // The completions run while frames pass, so this one call has to cover the update, the form and
  // the scripted answer together.
  world.Seconds(seconds);
  return result;
}

TEST(SimulatedConsent, NotRequiredByDefault) {
  arena_test::TempDir data;
  SdkWorld world({}, data.Path());
  EXPECT_EQ(world.ads.Consent().Status(), ConsentStatus::Unknown);
  // Unknown does not permit ads, even where no consent is required. The update has to run first
  // and settle the status.
  EXPECT_FALSE(world.ads.Consent().CanRequestAds());
  EXPECT_EQ(Gather(world), "");
  EXPECT_EQ(world.ads.Consent().Status(), ConsentStatus::NotRequired);
  EXPECT_TRUE(world.ads.Consent().CanRequestAds());
  EXPECT_FALSE(world.ads.Consent().IsConsentFormAvailable());
}

TEST(SimulatedConsent, TheUsersAnswerDecidesTheStatusWhichIsKeptAcrossRuns) {
  struct Case {
    ConsentConfig::Answer answer;
    std::string completion;
    ConsentStatus status;
  };
  // Declining and a form that fails both leave the status at Required, so only the completion's
  // message tells those two apart.
  const Case cases[] = {
      {ConsentConfig::Answer::Consent, "", ConsentStatus::Obtained},
      {ConsentConfig::Answer::Decline, "", ConsentStatus::Required},
      {ConsentConfig::Answer::FormError, "The consent form could not be shown.", ConsentStatus::Required},
  };
  for (const Case& c : cases) {
    arena_test::TempDir data;
    {
      // The inner block destroys the first world before the second opens the same folder, so the
      // second can only learn the status from what was stored on disk.
      SdkWorld first(Required(c.answer), data.Path());
      EXPECT_EQ(Gather(first), c.completion);
      EXPECT_EQ(first.ads.Consent().Status(), c.status);
      EXPECT_FALSE(first.ads.ConsentFormOnScreen());
    }
    SdkWorld second(Required(c.answer), data.Path());
    EXPECT_EQ(second.ads.Consent().Status(), c.status) << "read back before any update";
  }
}

TEST(SimulatedConsent, ObtainedConsentNeedsNoFormInTheNextRun) {
  arena_test::TempDir data;
  {
    SdkWorld first(Required(ConsentConfig::Answer::Consent), data.Path());
    Gather(first);
  }
  // The second run is set to Wait so that a form, if shown, would stay open and Gather would
  // return "(none)". Getting an empty string instead proves that the flow completed without one.
  SdkWorld second(Required(ConsentConfig::Answer::Wait), data.Path());
  EXPECT_TRUE(second.ads.Consent().CanRequestAds());
  EXPECT_EQ(Gather(second), "");
  EXPECT_FALSE(second.ads.ConsentFormOnScreen());
}

TEST(SimulatedConsent, AWaitingFormIsAnsweredByTheScriptedUser) {
  arena_test::TempDir data;
  SdkWorld world(Required(ConsentConfig::Answer::Wait), data.Path());
  // The call returns a reason when it cannot act and an empty string when it succeeds, so the same
  // call is tried before and after the form appears.
  EXPECT_EQ(world.ads.AnswerConsentForm(true), "no consent form is on screen");
  // Thirty seconds is ten times the default wait, which shows that the form does not answer
  // itself.
  EXPECT_EQ(Gather(world, 30.0), "(none)");
  EXPECT_TRUE(world.ads.ConsentFormOnScreen());
  EXPECT_EQ(world.ads.AnswerConsentForm(true), "");
  // The status changes within the answering call; no frame is run in between.
  EXPECT_EQ(world.ads.Consent().Status(), ConsentStatus::Obtained);
  EXPECT_FALSE(world.ads.ConsentFormOnScreen());
}

// Consent is not required in this configuration, so a successful update would have moved the
// status to NotRequired. Finding it still Unknown shows that the failed update changed nothing.
TEST(SimulatedConsent, UpdateErrorsReachTheCompletionAndLeaveTheStatus) {
  AdsConfig config;
  config.consent.updateError = "Network unreachable.";
  SdkWorld world(config);
  EXPECT_EQ(Gather(world), "update: Network unreachable.");
  EXPECT_EQ(world.ads.Consent().Status(), ConsentStatus::Unknown);
}

TEST(SimulatedConsent, ResetForgetsTheStoredStatus) {
  arena_test::TempDir data;
  SdkWorld world(Required(ConsentConfig::Answer::Consent), data.Path());
  Gather(world);
  // Without this check the last line would also pass if the file had never been written.
  ASSERT_TRUE(std::filesystem::exists(world.ads.ConsentFile()));
  world.ads.Consent().Reset();
  EXPECT_EQ(world.ads.Consent().Status(), ConsentStatus::Unknown);
  EXPECT_FALSE(std::filesystem::exists(world.ads.ConsentFile()));
}

// No frame is run in either loop: the stored status is read, and any warning logged, while the
// world is being set up. The damaged texts cover broken JSON, a status of the wrong type and
// strings outside the four names.
TEST(SimulatedConsent, ADamagedStatusFileStartsUnknownWithAWarning) {
  // A status that is not one of the four is damage like any other.
  for (const char* stored : {"{ not json", R"({"status": 3})", R"({"status": "granted"})", R"({"status": ""})"}) {
    SCOPED_TRACE(stored);
    arena_test::TempDir data;
    arena_test::WriteText(data / "MobileAdsConsent.json", stored);
    SdkWorld world({}, data.Path());
    EXPECT_EQ(world.ads.Consent().Status(), ConsentStatus::Unknown);
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Warning), 1);
  }
  // The four themselves are read back without a word.
  for (const char* status : {"unknown", "not-required", "required", "obtained"}) {
    SCOPED_TRACE(status);
    arena_test::TempDir data;
    arena_test::WriteText(data / "MobileAdsConsent.json", std::string(R"({"status": ")") + status + "\"}");
    SdkWorld world({}, data.Path());
    // Compares by name, so the text in the file and the text from ConsentStatusName have to agree
    // for all four values.
    EXPECT_STREQ(ConsentStatusName(world.ads.Consent().Status()), status);
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Warning), 0);
  }
}

TEST(SimulatedConsent, AFormLoadsOnlyWhereConsentIsRequired) {
  for (bool required : {false, true}) {
    AdsConfig config;
    config.consent.required = required;
    SdkWorld world(config);
    // The completion may be null when the caller does not need the result.
    world.ads.Consent().Update({}, nullptr);
    std::shared_ptr<ConsentForm> form;
    std::optional<FormError> error;
    world.ads.Consent().LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
      form = std::move(f);
      error = std::move(e);
    });
    world.Seconds(1.0);
    EXPECT_EQ(world.ads.Consent().IsConsentFormAvailable(), required);
    EXPECT_EQ(static_cast<bool>(form), required);
    // Together with the line above, this requires exactly one of form and error: a form where
    // consent is required, an error where it is not.
    EXPECT_EQ(error.has_value(), !required);
  }
}

}  // namespace
}  // namespace sdk::mobile_ads
