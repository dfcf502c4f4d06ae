#pragma once
// AdsLaunchOptions: what the command line asks of the ad kit before the start-up scene is built.
// The app provides it to the runtime (Runtime::Provide); the ads facade reads it when it is created.

namespace game {

struct AdsLaunchOptions {
  /// Switch the facade's DebugMode on at creation (`arena --ads-debug`), so the start-up sequence's
  /// status lines reach the log.
  bool debugMode = false;
};

}  // namespace game
