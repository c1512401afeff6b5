#pragma once

#include <vector>

namespace engine {

// Maps playing-voice ids to a fixed set of mixer slots. Every play gets a fresh id, so a caller that
// kept an old id cannot stop or re-tune a newer sound that happens to reuse the same slot.
class VoiceSlots {
 public:
  explicit VoiceSlots(int count) : voices_(count < 0 ? 0 : count, -1) {}
  int Count() const { return static_cast<int>(voices_.size()); }
  // Gives the slot a new voice id; whatever voice held it before is forgotten.
  int Assign(int slot) {
    if (slot < 0 || slot >= Count()) return -1;
    voices_[slot] = next_++;
    return voices_[slot];
  }
  // The slot the voice still holds, or -1 when it is unknown or its slot has moved on.
  int SlotOf(int voice) const {
    if (voice < 0) return -1;
    for (int i = 0; i < Count(); ++i)
      if (voices_[i] == voice) return i;
    return -1;
  }
  int VoiceIn(int slot) const { return slot < 0 || slot >= Count() ? -1 : voices_[slot]; }
  void Release(int slot) {
    if (slot >= 0 && slot < Count()) voices_[slot] = -1;
  }

 private:
  std::vector<int> voices_;
  int next_ = 1;
};

}  // namespace engine
