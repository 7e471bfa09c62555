#pragma once
// State of the guided tour shared with the engine and the main window: its
// time unit, the pointer's clip rectangle before the tour, the result of its
// explanation panels and the points its script moves the pointer to.
#include <cstdint>

struct TQuor_Data_Tour {
  bool operator==(const TQuor_Data_Tour&) const = default;
};
