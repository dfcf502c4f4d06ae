/*
 * Checks the parser that turns JSON text into an ads configuration and the loader that takes it
 * from a file. The tests run from an empty object, which has to give usable defaults, through a
 * text that sets fields in several sections, to a table of faulty texts. A failure shows in two
 * ways at once: the returned optional is empty, and the caller's error string starts with the file
 * name it passed in.
 */
#include "sdk/mobile_ads/ads_config.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace sdk::mobile_ads {
namespace {

TEST(AdsConfig, EmptyObjectGivesTheDefaults) {
  std::string error;
  auto config = ParseAdsConfig("{}", "ads.json", error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->interstitial.fillRate, 1.0);
  EXPECT_FALSE(config->consent.required);
  EXPECT_FALSE(config->deviceMemoryMegabytes);
}

// Sections may be partial: only "rewarded" is given among the ad kinds, and interstitial must come
// out with its defaults.
TEST(AdsConfig, EveryFieldIsRead) {
  std::string error;
  auto config = ParseAdsConfig(R"({
    "initialization": {"delay": 2, "fails": true},
    "deviceMemoryMegabytes": 1023,
    "consent": {"required": true, "answer": "wait", "answerAfter": 3, "latency": 0.1,
                "formError": "F", "updateError": "U"},
    "rewarded": {"latency": 0.25, "fillRate": 0.5, "error": "E", "noFill": "neither", "closeAfter": null,
                 "rewardEarned": false, "failToOpenRate": 0.1, "openError": "O", "paidValueMicros": null}
  })",
                               "ads.json", error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->initializationDelay, 2.0);
  EXPECT_TRUE(config->initializationFails);
  EXPECT_EQ(config->deviceMemoryMegabytes, 1023);
  EXPECT_EQ(config->consent.answer, ConsentConfig::Answer::Wait);
  EXPECT_EQ(config->consent.updateError, "U");
  const AdKindConfig& r = config->rewarded;
  EXPECT_EQ(r.fillRate, 0.5);
  // The text "neither" is stored as a flag: a load without fill then completes with no ad and no
  // error.
  EXPECT_TRUE(r.noFillGivesNeither);
  // An explicit null is not the same as leaving the field out. Null clears the optional, while an
  // absent closeAfter keeps its default, as the 5.0 of the interstitial below shows.
  EXPECT_FALSE(r.closeAfter);
  EXPECT_FALSE(r.rewardEarned);
  EXPECT_FALSE(r.paidValueMicros);
  EXPECT_EQ(config->interstitial.closeAfter, 5.0) << "kinds not named keep their defaults";
}

TEST(AdsConfig, FaultsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The number ranges are tested from both sides: fillRate 1.5 lies above its limit of 1, latency
  // -1 below its limit of 0. A number out of range is quoted as written, so -2E+999 keeps its
  // capital E and plus sign.
  const Case cases[] = {
      {"{ nope", "ads.json: not valid JSON"},
      {"[]", "ads.json: (top level): expected an object"},
      {R"({"banners": {}})", "ads.json: banners: unknown field"},
      {R"({"rewarded": {"fillRate": 1.5}})", "ads.json: rewarded.fillRate: expected a number from 0 to 1"},
      {R"({"appOpen": {"latency": -1}})", "ads.json: appOpen.latency: expected a number from 0 to 86400"},
      {R"({"interstitial": {"noFill": "maybe"}})", "ads.json: interstitial.noFill: expected \"error\" or \"neither\""},
      {R"({"interstitial": {"closeAfter": "soon"}})", "ads.json: interstitial.closeAfter: expected a number"},
      {R"({"consent": {"answer": "yes"}})", "ads.json: consent.answer: expected"},
      {R"({"consent": {"required": 1}})", "ads.json: consent.required: expected true or false"},
      {R"({"initialization": {"delay": "1"}})", "ads.json: initialization.delay: expected a number"},
      {R"({"deviceMemoryMegabytes": 1.5})", "ads.json: deviceMemoryMegabytes: expected a whole number"},
      {R"({"rewarded": {"paidValueMicros": -3}})", "ads.json: rewarded.paidValueMicros: expected a whole number"},
      // Too large for a double: the JSON reader refuses the whole text, the message still finds the field.
      {R"({"interstitial": {"fillRate": 0.5}, "consent": {"latency": 1e400}})",
       "ads.json: consent.latency: the number 1e400 is out of range"},
      {R"({"rewarded": {"latency": -2E+999}})", "ads.json: rewarded.latency: the number -2E+999 is out of range"},
      {"1e400", "ads.json: (top level): the number 1e400 is out of range"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so a message left by one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(ParseAdsConfig(c.text, "ads.json", error)) << c.text;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // "starts with" test. The table may therefore hold a shortened message, as the consent.answer
    // case does with "expected".
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
  }
}

TEST(AdsConfig, AMissingFileIsAnError) {
  arena_test::TempDir dir;
  std::string error;
  // The loader reports an unreadable path in the same way as bad JSON, with an empty result and
  // the file named in the message.
  EXPECT_FALSE(LoadAdsConfig(dir / "absent.json", error));
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace sdk::mobile_ads
