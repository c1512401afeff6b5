#pragma once

#include <memory>
#include <string>

#include "cloud/client/HttpTransport.h"
#include "cloud/client/HttplibCloudTransport.h"

namespace game {

// A served cloud's transport that names another address as where the cloud is, so the live
// connection goes there (a test's own room, or a relay the test can cut) while every request
// still goes to the real cloud.
class RedirectedTransport : public cloud::HttpTransport {
 public:
  RedirectedTransport(const std::string& cloudUrl, std::string liveBase)
      : real_(std::make_shared<cloud::HttplibCloudTransport>(cloudUrl)), liveBase_(std::move(liveBase)) {}
  void Send(cloud::HttpRequest request, std::function<void(cloud::HttpResponse)> done) override {
    real_->Send(std::move(request), std::move(done));
  }
  void After(double seconds, std::function<void()> fn) override { real_->After(seconds, std::move(fn)); }
  std::string BaseUrl() const override { return liveBase_.empty() ? real_->BaseUrl() : liveBase_; }

 private:
  std::shared_ptr<cloud::HttplibCloudTransport> real_;
  std::string liveBase_;
};

}  // namespace game
