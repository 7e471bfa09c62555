/*
 * Holds the program's one service table, created on first use.
 */
#include "engine/Restart_Services.h"

TRestart_Services& Restart_Services() {
  static TRestart_Services Services;
  return Services;
}
