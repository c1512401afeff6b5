#pragma once

namespace cloud {

// Texts the server functions write, for whoever reads their answers.
struct FunctionTexts {
  // Written as an "Error" log statement when a function's own call into the cloud failed.
  static constexpr const char* kApiRequestFailed = "Cloud API request failed";

  // "RedeemReferral" function results.
  static constexpr const char* kReferralMissingCode = "Failed to redeem: no referral code was given.";
  static constexpr const char* kReferralSelf = "You are not allowed to refer yourself.";
  static constexpr const char* kReferralAlreadyUsed = "You are only allowed one Referral reward.";
  static constexpr const char* kReferralUnreadable = "An error occured when parsing the referrer's code.";
  static constexpr const char* kReferralRedeemed = "Referral redeemed: premiumStarterPack granted.";
};

}  // namespace cloud
