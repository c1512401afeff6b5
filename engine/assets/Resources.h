#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/audio/AudioClip.h"

namespace engine {

// Assets by path. Pictures are registered by the code that draws them ("VoyaraBG/London");
// sounds load from the assets folder on first use and stay loaded.
class Resources {
 public:
  static void SetAssetFolder(const std::string& folder);
  static const std::string& AssetFolder();

  static void RegisterSprite(const std::string& path, std::shared_ptr<Sprite> sprite);
  static const Sprite* LoadSprite(const std::string& path);  // nullptr (logged once) when unknown
  static bool HasSprite(const std::string& path);

  // One clip by path without extension ("Sounds/click"), or every clip of a folder, sorted by name.
  static const AudioClip* LoadClip(const std::string& path);
  static std::vector<const AudioClip*> LoadAllClips(const std::string& folder);

  static void ResetStatics();  // forgets clips (their platform handles die with the engine)
  static void ResetAll();      // also forgets registered sprites
};

}  // namespace engine
