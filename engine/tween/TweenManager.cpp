// Placeholder until the tween module lands; replaced by the real implementation.
#include "engine/tween/TweenManager.h"
namespace engine {
class Tween {};
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;
void TweenManager::Add(std::shared_ptr<Tween> t) { added_.push_back(std::move(t)); }
void TweenManager::Update(float, float) {}
int TweenManager::KillTarget(const GameObject*, bool) { return 0; }
void TweenManager::Clear() { tweens_.clear(); added_.clear(); }
int TweenManager::Count() const { return 0; }
}  // namespace engine
