#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class ScrollRect;
class RectTransform;
}  // namespace engine

namespace game {

// Pages a scroll view one page at a time: lays the pages out from the view's size, snaps to the
// nearest page after a slow drag, moves one page after a quick swipe and glides to the target
// with an exponential ease. Sits on the scroll view's object, after the ScrollRect, which hands it
// the drag events.
class RoomSelector : public engine::Component, public engine::IDragHandler {
 public:
  float fastSwipeThresholdTime = 0.3f;
  int fastSwipeThresholdDistance = 100;
  float decelerationRate = 10;

  void SetRoomSelector(int curRoomID);
  void InitScrollSystem();
  void SetPage(int aPageIndex);
  void SetRoomID(int id) { SetPage(id); }
  void LerpToPage(int aPageIndex);
  void NextScreen();
  void PreviousScreen();
  int GetSelectedRoomID() const { return _currentPage; }
  int GetNearestPage() const;

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
  void Update() override;

  // State, readable by the city panel and by tests.
  int _fastSwipeThresholdMaxLimit = 0;
  engine::ScrollRect* _scrollRectComponent = nullptr;
  engine::RectTransform* _scrollRectRect = nullptr;
  engine::RectTransform* _container = nullptr;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  std::vector<engine::Vector2> _pagePositions;
  bool _lerp = false;
  engine::Vector2 _lerpTo;
  bool _dragging = false;
  double _timeStamp = 0;
  engine::Vector2 _startPosition;

 private:
  void SetPagePositions();
  engine::Vector2 ContentPosition() const;
  void SetContentPosition(engine::Vector2 p);
};

}  // namespace game
