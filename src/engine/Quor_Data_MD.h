#pragma once
// State of the 2D/3D flow measurement shared with the engine, the main
// window and the simulation window: the probe catalogue, the geometry, beam
// and timing of the set-up, the per-gate reconstruction coefficients, and
// the simulator's command word, references and particle box.
#include <cstdint>

#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

// --- Reconstruction: catalogue, geometry, beam, timing, coefficients ---

struct TQuor_Data_MD_Measure {
  bool operator==(const TQuor_Data_MD_Measure&) const = default;
};

// --- Simulator: command word, references, emission intervals, particle box ---

struct TQuor_Data_MD_Simul {
  bool operator==(const TQuor_Data_MD_Simul&) const = default;
};

struct TQuor_Data_MD : TQuor_Data_MD_Measure, TQuor_Data_MD_Simul {
  bool operator==(const TQuor_Data_MD&) const = default;
};
