#pragma once
// Chapter 140 of the guided tour, "ZUZ 2D/3D measurements": the 2D mode set
// up with its probe arrangement, the depth range and velocity scales
// adjusted, receiver 2's Doppler origin moved, the velocity components and
// the vectors displayed and filtered.
#include <cstdint>
#include <span>

#include "tour/Demo_base.h"

namespace Demo_Next_6 {

void Demo_ZUZ_MD_Base();                // opener: the probes of the 2D panel
void Demo_ZUZ_2D_Depth();               // 141: depth range and scales
void Demo_ZUZ_2D_Origin();              // 142: receiver 2's origin
void Demo_ZUZ_2D_Velocity();            // 143: the velocity components
void Demo_ZUZ_2D_Vectors();             // 144: the Vy-Vz vectors
void Demo_ZUZ_2D_Vectors_Improved();    // 145: the vector scale dragged
void Demo_ZUZ_2D_Vectors_Filtered();    // 146: a moving average of 30 profiles

// The probes the chapter picks, by the names its narration gives them (its
// recordings are made with them).
inline constexpr char Emitter_Probe[] = "4 MHz 10 mm";
inline constexpr char Receiver_Probe[] = "4 MHz 3 mm";

// Chapter 140 for the chapter choice.
std::span<const Demo_base::TDemo_Chapter> Chapters();

}  // namespace Demo_Next_6
