/*
 * Checks that a decimal separator set by hand is read back, and that going back to the locale
 * restores the first value.
 */
#include <gtest/gtest.h>

#include "platform/os/Locale.h"

namespace {

TEST(Locale, Decimal_Separator_Can_Be_Set_And_Given_Back) {
  const char from_locale = os::Decimal_Separator();
  os::Set_Decimal_Separator(',');
  EXPECT_EQ(os::Decimal_Separator(), ',');
  os::Set_Decimal_Separator('.');
  EXPECT_EQ(os::Decimal_Separator(), '.');
  os::Use_Locale_Decimal_Separator();
  EXPECT_EQ(os::Decimal_Separator(), from_locale);
}

}  // namespace
