#pragma once

#include <exception>
#include <utility>

#include "cloud/core/CloudError.h"

namespace cloud {

// Thrown inside the core to stop an operation with an answer for the caller; the service turns it
// into the operation's error. Never leaves the core.
class CloudFailure : public std::exception {
 public:
  explicit CloudFailure(CloudError error) : error_(std::move(error)) {}
  CloudFailure(int httpStatus, std::string code, std::string message)
      : error_{httpStatus, std::move(code), std::move(message), {}} {}
  const char* what() const noexcept override { return error_.message.c_str(); }
  const CloudError& error() const { return error_; }

 private:
  CloudError error_;
};

}  // namespace cloud
