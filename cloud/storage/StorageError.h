#pragma once

#include <stdexcept>
#include <string>

namespace cloud {

// Thrown by a storage when it cannot do what was asked. The cloud turns it into an error answer.
class StorageError : public std::runtime_error {
 public:
  enum class Kind {
    Corrupt,     // the file is not a sound database
    TooNew,      // written by a newer cloud whose schema this one does not know
    Busy,        // another process held the file for too long
    Constraint,  // a uniqueness or reference rule refused the write
    Unavailable,  // the store cannot take the request now (disk full, database server away); try again later
    Failed,       // anything else (unreadable folder, ...)
  };
  StorageError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace cloud
