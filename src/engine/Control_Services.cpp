/*
 * Builds the control callback table on first call, then returns the same instance.
 */
#include "engine/Control_Services.h"

TControl_Services& Control_Services() {
  static TControl_Services Services;
  return Services;
}
