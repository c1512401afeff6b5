#pragma once

#include <string>

namespace game {

// Opens the game's links and composes support e-mails. The session keeps one.
class WebServiceApi {
 public:
  // The store deep link; the store web page when there is no deep link or it cannot be opened.
  void OpenAppstore();
  // Logs "Unable to open URL, invalid privacy policy link" when the link is empty.
  void OpenPrivacyPolicy();
  // Opens "mailto:<to>?subject=<escaped>&body=<escaped>".
  void Email(const std::string& to, const std::string& sub, const std::string& messege);
  // URL-escaped text with blanks as %20.
  static std::string MyEscapeURL(const std::string& url);
  // The mailto link Email opens.
  static std::string MailtoLink(const std::string& to, const std::string& sub, const std::string& messege);
};

}  // namespace game
