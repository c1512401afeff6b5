/*
 * Celebrates a won card once, without holding up the round. Update watches the card's win flag and
 * calls Celebrate, which outlines the winning cells and, unless motion is reduced, sends out
 * sparks, a shake and the reward flights. Sparks and flights are objects of their own under the
 * effects layer: they move and destroy themselves. A flight is announced to the haul with Expect
 * when it leaves and settled with Land when it arrives, so the two calls must stay paired.
 */
#include "game/round/BingoMoment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/ui/Image.h"
#include "game/round/BingoPatterns.h"
#include "game/round/CardController.h"
#include "game/round/RoundHaul.h"
#include "game/session/MotionSettings.h"
#include "game/ui/Palette.h"

namespace game {

namespace {

// One spark of the burst: flies out, falls, fades and removes itself. Catches no taps.
class Spark : public engine::Component {
 public:
  engine::Image* image = nullptr;
  engine::Vector2 velocity;
  float life = BingoMoment::kSparkLife;

  void Update() override {
    const float dt = engine::Time::deltaTime;
    age_ += dt;
    // Gravity, in units per second squared, applied before the move so that the new speed counts
    // in this frame.
    velocity.y -= 1400 * dt;
    engine::Vector2& at = transform().anchoredPosition;
    at.x += velocity.x * dt;
    at.y += velocity.y * dt;
    const float t = std::clamp(age_ / life, 0.0f, 1.0f);
    // Fades slowly at first: at half of its life a spark still has 75% of its opacity.
    if (image) image->color.a = static_cast<unsigned char>(255 * (1 - t * t));
    if (age_ >= life) engine::Destroy(gameObject);
  }

 private:
  float age_ = 0;
};

// A reward on its way from the card to its counter, on a short arc; the counter counts it on
// arrival.
class RewardFlight : public engine::Component {
 public:
  engine::Vector3 from;
  engine::ObjectRef to;
  RoundHaul* haul = nullptr;

  void Update() override {
    age_ += engine::Time::deltaTime;
    const float t = std::clamp(age_ / BingoMoment::kFlightSeconds, 0.0f, 1.0f);
    // Asked for again each frame, because the counter may be gone before the reward arrives.
    engine::GameObject* target = to.get();
    // Without a target the flight ends where it began, so it still finishes and lands.
    const engine::Vector3 end = target ? target->transform().position() : from;
    // Fast at the start and slow at the end: half the time covers 75% of the way.
    const float ease = 1 - (1 - t) * (1 - t);
    engine::Vector3 at = from + (end - from) * ease;
    // The lift is zero at both ends and peaks at 160 halfway, so the arc does not shift the
    // landing point.
    at.y += std::sin(t * std::numbers::pi_v<float>) * 160;
    transform().SetPosition(at);
    // Shrinks from 1.3 to 0.8 times its size on the way.
    const float s = 1.3f - 0.5f * t;
    transform().localScale = {s, s, 1};
    if (t >= 1) {
      // Called even when the target is gone, to match the Expect made at launch.
      if (haul) haul->Land(target);
      engine::Destroy(gameObject);
    }
  }

 private:
  float age_ = 0;
};

}  // namespace

void BingoMoment::Start() {
  if (haul) haul->Watch(this);
}

bool BingoMoment::pending() const { return !celebrated_ && card && card->isCardBingoed; }

void BingoMoment::Update() {
  if (!celebrated_ && card && card->isCardBingoed) Celebrate();
}

void BingoMoment::Celebrate() {
  // Celebrate is public, so the latch is tested here as well as in Update; a second call adds no
  // second set of outlines.
  if (celebrated_ || !card) return;
  celebrated_ = true;
  OutlinePatterns();
  // Leaving here also skips SendReward, so the haul is not told to expect flights that never
  // start.
  if (MotionSettings::reducedMotion) return;
  const engine::Vector3 centre = card->transform().position();
  Burst(centre);
  Shake();
  if (haul) {
    SendReward(ticketSprite, haul->ticketsIcon, centre);
    SendReward(gemSprite, haul->gemsIcon, centre);
  }
}

void BingoMoment::OutlinePatterns() {
  const BingoPatterns::Cells cells = BingoPatterns::CompletedCells(BingoPatterns::Marked(card->result));
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      if (!(cells & BingoPatterns::Bit(x, y))) continue;
      engine::Image* cell = card->CellImage(x, y);
      if (!cell) continue;
      // On the cell itself, a little outside it, so it follows the card wherever it goes.
      engine::GameObject* ring = cell->gameObject->AddChild("Outline");
      ring->transform().Stretch(-5, -5, -5, -5);
      auto* image = ring->AddComponent<engine::Image>();
      image->color = Palette::Gold;
      image->cornerRadius = cellSize * 0.2f;
      image->outline = 8;
      image->raycastTarget = false;
      outlines_.push_back(ring);
    }
  }
}

void BingoMoment::Burst(engine::Vector3 from) {
  if (!fxParent) return;
  for (int i = 0; i < kSparks; ++i) {
    engine::GameObject* spark = fxParent->AddChild("Spark");
    const float size = engine::Random::CosmeticRange(14.0f, 30.0f);
    spark->transform().sizeDelta = {size, size};
    spark->transform().SetPosition(from);
    auto* image = spark->AddComponent<engine::Image>();
    image->shape = engine::Image::Shape::Ellipse;
    // Sparks 0, 3, 6 and so on are gold; the others run through the five column colours.
    image->color = i % 3 == 0 ? Palette::Gold : Palette::Column(i % 5);
    image->raycastTarget = false;
    auto* s = spark->AddComponent<Spark>();
    s->image = image;
    const float angle = engine::Random::CosmeticRange(0.0f, 2 * std::numbers::pi_v<float>);
    const float speed = engine::Random::CosmeticRange(500.0f, 1100.0f);
    // The extra 300 lifts the whole burst: a spark thrown straight down at 500 leaves at only 200.
    s->velocity = {std::cos(angle) * speed, std::sin(angle) * speed + 300};
  }
}

void BingoMoment::Shake() {
  // Ends a tween already running on the card first, so that two do not move it at once.
  engine::Tweens::Kill(card->gameObject, true);
  engine::Tweens::DOPunchPosition(card->gameObject, {16, 6, 0}, 0.35f, 8, 0.5f);
}

void BingoMoment::SendReward(const engine::Sprite* sprite, engine::GameObject* to, engine::Vector3 from) {
  // Must return before Expect, or the haul would wait for a reward that never took off.
  if (!fxParent || !to) return;
  engine::GameObject* flyer = fxParent->AddChild("Reward");
  flyer->transform().sizeDelta = {72, 72};
  flyer->transform().SetPosition(from);
  auto* image = flyer->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->raycastTarget = false;
  auto* flight = flyer->AddComponent<RewardFlight>();
  flight->from = from;
  flight->to = to;
  flight->haul = haul;
  // haul is not tested here; Celebrate calls this method only when it is set.
  haul->Expect();
}

}  // namespace game
