/*
 * Hands out one shared service table, its services initially empty.
 */
#include "engine/Profile_Services.h"

TProfile_Services& Profile_Services() {
  // Built on first call, so other units' static initialisers can already use it.
  static TProfile_Services Services;
  return Services;
}
