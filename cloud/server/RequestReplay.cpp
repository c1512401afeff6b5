#include "cloud/server/RequestReplay.h"

#include "cloud/core/CloudService.h"
#include "cloud/core/Crypto.h"

namespace cloud {

WriteKey RequestReplay::KeyOf(const std::string& operation, const std::string& playerId,
                              const std::string& idempotencyKey, const std::string& body) {
  // Lengths first, so no choice of texts can make two different triples read the same.
  std::string scope = std::to_string(operation.size()) + ':' + operation + std::to_string(playerId.size()) +
                      ':' + playerId + std::to_string(idempotencyKey.size()) + ':' + idempotencyKey;
  return WriteKey{Crypto::Sha256Hex(scope), Crypto::Sha256Hex(body), operation};
}

Outcome<WriteAnswer> RequestReplay::Run(CloudService& service, const WriteKey& key,
                                        const std::function<WriteAnswer(CloudService&)>& apply) {
  return service.WriteOnce(key, [&] { return apply(service); });
}

}  // namespace cloud
