/*
 * A function-local static holds the profile, built from the struct's defaults on first use;
 * setting it copies the new one in and returns the old.
 */
#include "platform/locale_profile.h"

#include <utility>

namespace platform {
namespace {

LocaleProfile& current_profile() {
  static LocaleProfile profile;
  return profile;
}

}  // namespace

const LocaleProfile& locale_profile() {
  return current_profile();
}

LocaleProfile set_locale_profile(const LocaleProfile& profile) {
  return std::exchange(current_profile(), profile);
}

}  // namespace platform
