#pragma once

#include <map>
#include <string>
#include <vector>

namespace cloud {

// What a refused or failed cloud call answers. The status follows HTTP habits (400 bad arguments,
// 401 no or expired session, 403 someone else's data, 404 not found, 409 conflict, 503 cloud not
// available); `code` is a stable name the game can test ("NotAuthenticated", "InvalidParams"...);
// `details` lists, per argument, what was wrong with it.
struct CloudError {
  int httpStatus = 0;
  std::string code;
  std::string message;
  std::map<std::string, std::vector<std::string>> details;
};

}  // namespace cloud
