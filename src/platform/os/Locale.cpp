/*
 * Chooses the decimal separator: an override held in an atomic wins, else the system locale's,
 * looked up once on first need and kept.
 */
#include "platform/os/Locale.h"

#include <QLocale>
#include <QString>

#include <atomic>

namespace os {

namespace {

// No override set.
constexpr int kNone = -1;
// An int, so that -1 stays distinct from every character value.
std::atomic<int> override_separator{kNone};

char Locale_Separator() {
  const QString point = QLocale::system().decimalPoint();
  if (point.size() == 1 && point[0].unicode() < 128) return static_cast<char>(point[0].unicode());
  return '.';
}

}  // namespace

char Decimal_Separator() {
  const int set = override_separator.load(std::memory_order_relaxed);
  if (set != kNone) return static_cast<char>(set);
  // The user's locale does not change while the program runs.
  static const char locale_separator = Locale_Separator();
  return locale_separator;
}

void Set_Decimal_Separator(char separator) {
  // Through unsigned char the stored value is 0 to 255; a negative char could otherwise equal
  // kNone.
  override_separator.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
}

void Use_Locale_Decimal_Separator() { override_separator.store(kNone, std::memory_order_relaxed); }

}  // namespace os
