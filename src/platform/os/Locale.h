#pragma once
// The decimal separator of the user's locale, used to show and to read
// numbers. Tests set it so that their expected texts do not depend on the
// machine.

namespace os {

// The separator in force: the one set by Set_Decimal_Separator, else the
// locale's (a locale whose separator is not a single ASCII character gives
// '.').
char Decimal_Separator();
void Set_Decimal_Separator(char separator);
// Goes back to the locale's separator.
void Use_Locale_Decimal_Separator();

}  // namespace os
