/*
 * Turns a scroll view into pages that settle one at a time. InitScrollSystem measures the view,
 * places the content's children side by side or top to bottom, and records the content position
 * that centres each page. Ending a drag picks a target page, LerpToPage stores it, and Update
 * moves the content there over the following frames. Call SetRoomSelector or InitScrollSystem
 * before paging, since without recorded positions there is nothing to move to.
 */
#include "game/lobby/RoomSelector.h"

#include <algorithm>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"

namespace game {

using engine::Vector2;

Vector2 RoomSelector::ContentPosition() const { return _container ? _container->anchoredPosition : Vector2{}; }

void RoomSelector::SetContentPosition(Vector2 p) {
  if (_container) _container->anchoredPosition = p;
}

void RoomSelector::SetRoomSelector(int curRoomID) {
  _currentPage = curRoomID;
  InitScrollSystem();
}

void RoomSelector::InitScrollSystem() {
  _scrollRectComponent = GetComponent<engine::ScrollRect>();
  _scrollRectRect = &transform();
  _container = _scrollRectComponent ? _scrollRectComponent->content : nullptr;
  _pageCount = _container && _container->gameObject ? _container->gameObject->childCount() : 0;

  bool h = _scrollRectComponent && _scrollRectComponent->horizontal;
  bool v = _scrollRectComponent && _scrollRectComponent->vertical;
  // Both directions on, both off, or no ScrollRect at all ends up here.
  if (h == v) {
    engine::Debug::LogWarning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  } else {
    _horizontal = h;
  }

  _lerp = false;
  // Positions must exist before SetPage runs, because it looks the page up in them. It also clamps
  // the page number that SetRoomSelector stored unchecked.
  SetPagePositions();
  SetPage(_currentPage);
}

void RoomSelector::SetPagePositions() {
  _pagePositions.clear();
  if (!_container) return;
  Vector2 viewSize = _scrollRectRect->RectSize();
  // Whole units throughout: pages land on exact positions, and halves truncate toward zero.
  int page = static_cast<int>(_horizontal ? viewSize.x : viewSize.y);
  _fastSwipeThresholdMaxLimit = page;
  int total = _pageCount * page;
  engine::GameObject* content = _container->gameObject;
  if (_horizontal) {
    _container->anchorMin = {0.5f, 0};
    _container->anchorMax = {0.5f, 1};
    _container->pivot = {0.5f, 0.5f};
    _container->sizeDelta = {static_cast<float>(total), 0};
    _container->anchoredPosition = {static_cast<float>(total / 2), 0};
  } else {
    _container->anchorMin = {0, 0.5f};
    _container->anchorMax = {1, 0.5f};
    _container->pivot = {0.5f, 0.5f};
    _container->sizeDelta = {0, static_cast<float>(total)};
    _container->anchoredPosition = {0, static_cast<float>(total / 2)};
  }
  // Three pages in a view 800 wide give a total of 2400, with children at -800, 0 and 800.
  // Vertically the first page is on top, so the order is 800, 0, -800.
  for (int i = 0; i < _pageCount; ++i) {
    engine::RectTransform& child = content->GetChild(i)->transform();
    Vector2 at;
    if (_horizontal) {
      at = {static_cast<float>(page / 2 - total / 2 + i * page), 0};
      child.anchorMin = {0.5f, 0};
      child.anchorMax = {0.5f, 1};
      child.sizeDelta = {static_cast<float>(page), 0};
    } else {
      at = {0, static_cast<float>(total / 2 - page / 2 - i * page)};
      child.anchorMin = {0, 0.5f};
      child.anchorMax = {1, 0.5f};
      child.sizeDelta = {0, static_cast<float>(page)};
    }
    child.pivot = {0.5f, 0.5f};
    child.anchoredPosition = at;
    // The content has to move opposite to a page's offset to centre it: the page at -800 needs the
    // content at 800.
    _pagePositions.push_back({-at.x, -at.y});
  }
}

void RoomSelector::SetPage(int aPageIndex) {
  // Returning here also keeps the clamp below from getting an upper bound of -1, which std::clamp
  // does not allow.
  if (_pagePositions.empty()) {
    _currentPage = 0;
    return;
  }
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  SetContentPosition(_pagePositions[aPageIndex]);
  _currentPage = aPageIndex;
}

void RoomSelector::LerpToPage(int aPageIndex) {
  if (_pagePositions.empty()) return;
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  _lerpTo = _pagePositions[aPageIndex];
  _lerp = true;
  // The page changes at once, so GetSelectedRoomID reports the target while the glide is still
  // running.
  _currentPage = aPageIndex;
}

void RoomSelector::NextScreen() {
  if (_currentPage < _pageCount - 1) LerpToPage(_currentPage + 1);
}

// On the first page this asks for -1, which LerpToPage clamps to 0.
void RoomSelector::PreviousScreen() { LerpToPage(_currentPage - 1); }

int RoomSelector::GetNearestPage() const {
  Vector2 pos = ContentPosition();
  int nearest = _currentPage;
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(_pagePositions.size()); ++i) {
    float d = (_pagePositions[i] - pos).SqrMagnitude();
    // The strict comparison lets the lower index win a tie. Without pages the current page is
    // returned.
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

void RoomSelector::Update() {
  if (!_lerp) return;
  // Each frame covers a share of the remaining distance: at rate 10 and 0.02 seconds it is a
  // fifth, so 800 units shrink to 640, then 512. The cap at 1 prevents overshooting after a long
  // frame.
  float t = std::clamp(std::min(decelerationRate * engine::Time::deltaTime, 1.0f), 0.0f, 1.0f);
  Vector2 pos = ContentPosition();
  Vector2 next = pos + (_lerpTo - pos) * t;
  SetContentPosition(next);
  // The ease alone would only creep closer, so within half a unit (0.25 squared) the content snaps
  // to the target. Clearing the velocity stops leftover scrolling from carrying it off again.
  if ((next - _lerpTo).SqrMagnitude() < 0.25f) {
    SetContentPosition(_lerpTo);
    _lerp = false;
    if (_scrollRectComponent) _scrollRectComponent->velocity = {0, 0};
  }
}

void RoomSelector::OnBeginDrag(const engine::PointerEventData&) {
  _lerp = false;
  _dragging = false;
}

void RoomSelector::OnDrag(const engine::PointerEventData&) {
  // Only the first move of a drag records the start time and position.
  if (_dragging) return;
  _dragging = true;
  _timeStamp = engine::Time::unscaledTime;
  _startPosition = ContentPosition();
}

void RoomSelector::OnEndDrag(const engine::PointerEventData&) {
  Vector2 pos = ContentPosition();
  // The signs make a positive delta mean forward in both directions, as content moves left or up
  // towards later pages. With default thresholds, 150 units in 0.2 seconds on an 800-wide page
  // turns one page; a swipe of 800 or more goes to the nearest page instead.
  float delta = _horizontal ? _startPosition.x - pos.x : pos.y - _startPosition.y;
  float size = std::abs(delta);
  bool quick = engine::Time::unscaledTime - _timeStamp < fastSwipeThresholdTime &&
               size > fastSwipeThresholdDistance && size < _fastSwipeThresholdMaxLimit;
  if (quick) {
    if (delta > 0)
      NextScreen();
    else
      LerpToPage(_currentPage - 1);
  } else {
    LerpToPage(GetNearestPage());
  }
  _dragging = false;
}

}  // namespace game
