#pragma once

#include <utility>
#include <variant>

#include "cloud/core/CloudError.h"

namespace cloud {

// What a core operation answers: its value, or the error that stopped it.
template <class T>
class Outcome {
 public:
  Outcome(T value) : state_(std::move(value)) {}
  Outcome(CloudError error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  // By value, so `for (auto& x : Call().value())` does not outlive the temporary.
  T value() && { return std::get<0>(std::move(state_)); }
  const CloudError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, CloudError> state_;
};

// The value of an operation that answers nothing but success.
struct Empty {};

}  // namespace cloud
