/*
 * Creates the display callback table on first use and shares that instance.
 */
#include "engine/Display_Services.h"

TDisplay_Services& Display_Services() {
  static TDisplay_Services Services;
  return Services;
}
