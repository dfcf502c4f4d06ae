#include "engine/render/window/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::render {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Sound queued ahead of the device: enough to ride out a slow frame, short enough to stay in time.
constexpr int kAheadFrames = kRate / 10;

using Samples = std::vector<float>;  // interleaved stereo

}  // namespace

struct AudioDevice::State {
  std::filesystem::path contentDir;
  Log& log;
  SDL_AudioDeviceID device = 0;
  std::unordered_map<std::string, std::shared_ptr<const Samples>> clips;

  struct Voice {
    Ref<AudioSource> source;
    std::shared_ptr<const Samples> clip;
    std::size_t at = 0;
    bool loop = false;
    bool oneShot = false;
    float volume = 1.0f;
  };
  struct Watched {
    Ref<AudioSource> source;
    int playCount = 0;
    int oneShotCount = 0;
  };
  std::vector<Voice> voices;
  std::vector<Watched> watched;

  State(std::filesystem::path dir, Log& l) : contentDir(std::move(dir)), log(l) {}

  std::shared_ptr<const Samples> Clip(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = clips.find(path); it != clips.end()) return it->second;
    std::shared_ptr<const Samples> clip = Load(path);
    clips[path] = clip;
    return clip;
  }

  std::shared_ptr<const Samples> Load(const std::string& path) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    const std::string file = (contentDir / path).string();
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) {
      log.Warning("cannot play " + path + ": " + SDL_GetError());
      return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kChannels, kRate) < 0) {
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
    auto samples = std::make_shared<Samples>(static_cast<std::size_t>(converted) / sizeof(float));
    std::memcpy(samples->data(), bytes.data(), samples->size() * sizeof(float));
    return samples;
  }

  void Follow(const Runtime& runtime) {
    std::erase_if(watched, [](const Watched& w) { return !w.source; });
    for (const Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
      for (const auto& object : scene->Objects())
        for (AudioSource* source : object->GetComponents<AudioSource>()) {
          auto it = std::find_if(watched.begin(), watched.end(), [&](const Watched& w) { return w.source.Get() == source; });
          if (it == watched.end()) {
            watched.push_back({Ref<AudioSource>(source), 0, 0});
            it = watched.end() - 1;
          }
          if (source->PlayCount() != it->playCount) {
            it->playCount = source->PlayCount();
            // Play restarts the clip.
            std::erase_if(voices, [&](const Voice& v) { return !v.oneShot && v.source.Get() == source; });
            if (source->IsPlaying())
              if (auto clip = Clip(source->clip)) voices.push_back({Ref<AudioSource>(source), clip, 0, source->loop, false, source->volume});
          }
          if (source->OneShotCount() != it->oneShotCount) {
            it->oneShotCount = source->OneShotCount();
            if (auto clip = Clip(source->LastOneShot())) voices.push_back({Ref<AudioSource>(source), clip, 0, false, true, source->volume});
          }
        }
    std::erase_if(voices, [](const Voice& v) {
      const AudioSource* source = v.source.Get();
      if (!source) return true;
      return !v.oneShot && (!source->IsPlaying() || !source->IsActiveAndEnabled());
    });
    for (Voice& voice : voices)
      if (const AudioSource* source = voice.source.Get()) {
        voice.volume = std::clamp(source->volume, 0.0f, 1.0f);
        voice.loop = !voice.oneShot && source->loop;
      }
  }

  void Mix() {
    const Uint32 queued = SDL_GetQueuedAudioSize(device) / (sizeof(float) * kChannels);
    if (queued >= static_cast<Uint32>(kAheadFrames)) return;
    Samples out(static_cast<std::size_t>(kAheadFrames - static_cast<int>(queued)) * kChannels, 0.0f);
    for (Voice& voice : voices) {
      const Samples& clip = *voice.clip;
      if (clip.empty()) continue;
      for (float& sample : out) {
        if (voice.at >= clip.size()) {
          if (!voice.loop) break;
          voice.at = 0;
        }
        sample += clip[voice.at++] * voice.volume;
      }
    }
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
    SDL_QueueAudio(device, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
    std::erase_if(voices, [](const Voice& v) { return !v.loop && v.at >= v.clip->size(); });
  }
};

AudioDevice::AudioDevice(std::filesystem::path contentDir, Log& log)
    : state_(std::make_unique<State>(std::move(contentDir), log)) {}

AudioDevice::~AudioDevice() {
  if (state_->device) SDL_CloseAudioDevice(state_->device);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string AudioDevice::Open() {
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

void AudioDevice::Update(const Runtime& runtime) {
  if (!state_->device) return;
  state_->Follow(runtime);
  state_->Mix();
}

}  // namespace engine::render
