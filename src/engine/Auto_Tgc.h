#pragma once
// The automatic TGC: the echo search of the sound-speed measurement and the
// automatic gain of one channel or of the 2D/3D receivers. The searches
// read the DSP's results and come with them; until then this small table
// stands for them, each answering 0 (found, the TGC unchanged). Tests
// install fakes; Reset_All_Services (Services.h) puts the defaults back.
//
// Results: 0 found, 2 found but not optimum (echo search), -6 a command
// arrived, other values failed.
#include <cstdint>
#include <functional>

namespace Auto_Tgc {

struct TSearches {
  std::function<int32_t()> Define_Tgc_For_Sound_Speed_Measurement = [] { return 0; };
  std::function<int32_t(int32_t Threshold)> Auto_Define_Tgc_1 = [](int32_t) { return 0; };
  std::function<int32_t(int32_t Threshold)> Auto_Define_Tgc_ZUZ_MD = [](int32_t) { return 0; };
};

// The searches in force.
TSearches& Searches();

}  // namespace Auto_Tgc
