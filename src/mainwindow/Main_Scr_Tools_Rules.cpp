/*
 * Clamps a raw IQ acquisition request in sequence: first gate, then gate count, then emissions.
 */
#include "mainwindow/Main_Scr_Tools_Rules.h"

#include <algorithm>

namespace IQ_Rules {

int32_t First_Gate(int32_t First, int32_t Nb_Gates) {
  if (First < 1) return 1;
  if (First > Nb_Gates) return std::max(Nb_Gates - 1, 1);
  return First;
}

int32_t Gates(int32_t Asked, int32_t First, int32_t Nb_Gates) {
  // With 100 gates, a first gate of 120 becomes 99, leaving room for 2.
  const int32_t Room = std::max(Nb_Gates - First_Gate(First, Nb_Gates) + 1, 1);
  return std::clamp(Asked, 1, Room);
}

int32_t Emissions(int32_t Asked, int32_t Gates) {
  const int32_t Most = Parameter::Nb_IQ_Acqui_Max / std::max(Gates, Least_Gates);
  return std::clamp(Asked, 1, Most);
}

}  // namespace IQ_Rules
