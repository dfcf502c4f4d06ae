#include "engine/render/window/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/audio_mixer.h"

namespace engine::render {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Sound queued ahead of the device: enough to ride out a slow frame, short enough to stay in time.
constexpr int kAheadFrames = kRate / 10;

// ALSA's library prints every failure to open a device (a machine with no sound card, a container)
// on stderr as well as returning it; SDL reports it anyway, so the library is told to keep quiet.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

/// Loads ALSA's library, when there is one, with its complaints silenced; null without it. SDL loads
/// the same library for its ALSA driver, which so inherits the silence.
void* SilenceAlsa() {
  void* alsa = SDL_LoadObject("libasound.so.2");
  if (!alsa) {
    SDL_ClearError();
    return nullptr;
  }
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) set(QuietAlsa);
  SDL_ClearError();
  return alsa;
}

}  // namespace

struct AudioDevice::State {
  std::filesystem::path contentDir;
  Log& log;
  SDL_AudioDeviceID device = 0;
  bool paused = false;
  void* alsa = nullptr;  // ALSA's library, held while the sound is open (SilenceAlsa)
  AudioMixer mixer;

  State(std::filesystem::path dir, Log& l)
      : contentDir(std::move(dir)), log(l), mixer([this](const std::string& path) { return Load(path); }) {}

  /// A WAV file converted to the device's format: float stereo at kRate.
  std::shared_ptr<const AudioSamples> Load(const std::string& path) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    const std::string file = (contentDir / path).string();
    if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &length)) {
      log.Warning("cannot play " + path + ": " + SDL_GetError());
      return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, kChannels, kRate) < 0) {
      SDL_FreeWAV(buffer);
      log.Warning("cannot play " + path + ": " + SDL_GetError());
      return nullptr;
    }
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(bytes.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      log.Warning("cannot play " + path + ": " + SDL_GetError());
      return nullptr;
    }
    const int converted = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    auto samples = std::make_shared<AudioSamples>(static_cast<std::size_t>(converted) / sizeof(float));
    std::memcpy(samples->data(), bytes.data(), samples->size() * sizeof(float));
    return samples;
  }

  void Queue() {
    const Uint32 queued = SDL_GetQueuedAudioSize(device) / (sizeof(float) * kChannels);
    if (queued >= static_cast<Uint32>(kAheadFrames)) return;
    const AudioSamples out = mixer.Mix(static_cast<std::size_t>(kAheadFrames) - queued);
    SDL_QueueAudio(device, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
  }
};

AudioDevice::AudioDevice(std::filesystem::path contentDir, Log& log)
    : state_(std::make_unique<State>(std::move(contentDir), log)) {}

AudioDevice::~AudioDevice() {
  if (state_->device) SDL_CloseAudioDevice(state_->device);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (state_->alsa) SDL_UnloadObject(state_->alsa);
}

std::string AudioDevice::Open() {
  state_->alsa = SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no sound: ") + SDL_GetError();
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  SDL_AudioSpec have{};
  state_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!state_->device) return std::string("no sound: ") + SDL_GetError();
  SDL_PauseAudioDevice(state_->device, 0);
  return {};
}

void AudioDevice::Pause(bool paused) {
  state_->paused = paused;
  if (state_->device) SDL_PauseAudioDevice(state_->device, paused ? 1 : 0);
}

bool AudioDevice::Paused() const {
  return state_->device ? SDL_GetAudioDeviceStatus(state_->device) == SDL_AUDIO_PAUSED : state_->paused;
}

void AudioDevice::Update(const Runtime& runtime) {
  if (!state_->device) return;
  state_->mixer.Follow(runtime);
  state_->Queue();
}

}  // namespace engine::render
