/*
 * Makes and checks request ids and holds the current one in a thread-local string. A Scope must
 * end on the thread that opened it, in reverse order of opening.
 */
#include "cloud/server/RequestId.h"

#include <atomic>
#include <cctype>
#include <cstdio>

#include "cloud/core/Crypto.h"

namespace cloud {
namespace {
thread_local std::string t_current;
}

std::string RequestId::New() {
  // A random prefix per process and a counter: unique across nodes and restarts, and cheap.
  static const std::string prefix = Crypto::RandomHex(4);
  static std::atomic<uint32_t> counter{0};
  char tail[16];
  std::snprintf(tail, sizeof tail, "%08x", counter.fetch_add(1, std::memory_order_relaxed));
  std::string id = prefix + tail;
  // The rule is lower case throughout, whatever case RandomHex answers in.
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

bool RequestId::IsAcceptable(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (unsigned char c : id) {
    if (!std::isalnum(c) && c != '.' && c != '_' && c != ':' && c != '-') return false;
  }
  return true;
}

const std::string& RequestId::Current() { return t_current; }

// The initializer saves the outer id before the body overwrites it, so nested scopes restore
// correctly.
RequestId::Scope::Scope(std::string id) : previous_(std::move(t_current)) { t_current = std::move(id); }

RequestId::Scope::~Scope() { t_current = std::move(previous_); }

}  // namespace cloud
