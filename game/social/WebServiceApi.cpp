#include "game/social/WebServiceApi.h"

#include "engine/core/Debug.h"
#include "engine/io/Device.h"
#include "game/session/BuildSettings.h"
#include "game/social/Links.h"

namespace game {

void WebServiceApi::OpenAppstore() {
  // A desktop has no store app for the deep link and refuses it; the web page opens anywhere.
  if (!BuildSettings::Current().storeDeepLinkPrefix.empty() && engine::Device::OpenURL(Links::GetAppStoreLink()))
    return;
  engine::Device::OpenURL(Links::GetWebLink());
}

void WebServiceApi::OpenPrivacyPolicy() {
  const std::string link = Links::GetPrivacyPolicyUrl();
  if (link.empty()) {
    engine::Debug::LogWarning("Unable to open URL, invalid privacy policy link");
    return;
  }
  engine::Device::OpenURL(link);
}

std::string WebServiceApi::MyEscapeURL(const std::string& url) {
  // Form escaping writes a blank as "+"; mail programs want %20, and a "+" of the text itself is
  // already %2B by then, so only the blanks change.
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : url) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "%20";
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string WebServiceApi::MailtoLink(const std::string& to, const std::string& sub, const std::string& messege) {
  return "mailto:" + to + "?subject=" + MyEscapeURL(sub) + "&body=" + MyEscapeURL(messege);
}

void WebServiceApi::Email(const std::string& to, const std::string& sub, const std::string& messege) {
  engine::Device::OpenURL(MailtoLink(to, sub, messege));
}

}  // namespace game
