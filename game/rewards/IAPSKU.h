#pragma once

namespace game {

// The product catalogue: each store product id equals its constant's name. All are consumables.
class IAPSKU {
 public:
  static constexpr const char* gempack1 = "gempack1";
  static constexpr const char* gempack2 = "gempack2";
  static constexpr const char* gempack3 = "gempack3";
  static constexpr const char* gempack4 = "gempack4";
  static constexpr const char* gempack5 = "gempack5";
  static constexpr const char* gempack6 = "gempack6";
  static constexpr const char* powerpack1 = "powerpack1";
  static constexpr const char* powerpack2 = "powerpack2";
  static constexpr const char* powerpack3 = "powerpack3";
  static constexpr const char* powerpack4 = "powerpack4";
  static constexpr const char* powerpack5 = "powerpack5";
  static constexpr const char* powerpack6 = "powerpack6";
  static constexpr const char* specialoffer100 = "specialoffer100";
  static constexpr const char* specialoffer200 = "specialoffer200";

  // The order in which the products are registered with the store.
  static constexpr const char* kRegistrationOrder[] = {
      powerpack1, powerpack2, powerpack3, powerpack4, powerpack5,      powerpack6,     gempack1,
      gempack2,   gempack3,   gempack4,   gempack5,   gempack6,        specialoffer100, specialoffer200,
  };
};

}  // namespace game
