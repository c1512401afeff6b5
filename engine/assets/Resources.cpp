/*
 * Keeps sprites and sound clips in one process-wide store keyed by path. Sprites must be
 * registered before they can be found, while a clip is read from disk on its first request and
 * answered from the map afterwards. Callers get raw pointers into the store, so a pointer is good
 * only while its entry stays there.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Debug.h"

namespace engine {
namespace {

struct Store {
  std::string folder = "assets";
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  std::map<std::string, std::unique_ptr<AudioClip>> clips;
  std::set<std::string> missingLogged;
};

Store& store() {
  static Store s;
  return s;
}

// Tried in this order, so "click.wav" wins over "click.ogg".
const char* kSoundExtensions[] = {".wav", ".ogg"};

}  // namespace

void Resources::SetAssetFolder(const std::string& folder) { store().folder = folder; }
const std::string& Resources::AssetFolder() { return store().folder; }

void Resources::RegisterSprite(const std::string& path, std::shared_ptr<Sprite> sprite) {
  // Only an empty name is filled in, so a sprite registered under two paths keeps the first.
  if (sprite && sprite->name.empty()) sprite->name = path;
  store().sprites[path] = std::move(sprite);
}

bool Resources::HasSprite(const std::string& path) { return store().sprites.count(path) > 0; }

const Sprite* Resources::LoadSprite(const std::string& path) {
  auto& s = store();
  auto it = s.sprites.find(path);
  // A path registered with a null sprite counts as found: nullptr comes back without a warning.
  if (it != s.sprites.end()) return it->second.get();
  if (s.missingLogged.insert(path).second) Debug::LogWarning("No picture at " + path);
  return nullptr;
}

const AudioClip* Resources::LoadClip(const std::string& path) {
  auto& s = store();
  if (auto it = s.clips.find(path); it != s.clips.end()) return it->second.get();
  namespace fs = std::filesystem;
  for (const char* ext : kSoundExtensions) {
    fs::path file = fs::path(s.folder) / (path + ext);
    std::error_code ec;
    if (fs::exists(file, ec)) {
      // A clip that failed to load is cached too, so the file is not tried again until
      // ResetStatics.
      auto clip = std::make_unique<AudioClip>(AudioClip::Load(file.string()));
      clip->name = fs::path(path).filename().string();
      auto* raw = clip.get();
      s.clips[path] = std::move(clip);
      return raw;
    }
  }
  if (s.missingLogged.insert(path).second) Debug::LogWarning("No sound at " + path);
  return nullptr;
}

std::vector<const AudioClip*> Resources::LoadAllClips(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::path dir = fs::path(store().folder) / folder;
  // A missing folder sets `ec`, which ends the loop and gives an empty list.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    auto ext = it->path().extension().string();
    if (ext == ".wav" || ext == ".ogg") names.push_back(it->path().stem().string());
  }
  std::sort(names.begin(), names.end());
  // A sound present as both .wav and .ogg is listed twice; unique drops only neighbours, hence the
  // sort first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<const AudioClip*> out;
  for (auto& n : names)
    if (auto* c = LoadClip(folder + "/" + n)) out.push_back(c);
  return out;
}

void Resources::ResetStatics() {
  store().clips.clear();
  store().missingLogged.clear();
}

void Resources::ResetAll() {
  ResetStatics();
  store().sprites.clear();
}

}  // namespace engine
