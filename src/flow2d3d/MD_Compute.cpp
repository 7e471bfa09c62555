#include "flow2d3d/MD_Compute.h"

#include "engine/Flow_2D3D_Services.h"
#include "engine/Quor_Data.h"

namespace MD_Compute {

namespace {

struct TState {
  TMD_Sampling_Volume Volume;
  TMD_Gate_Receivers Gates[Nb_Gates_max];
  int64_t Scan_Points;
};

TState& S() {
  static TState State{};
  return State;
}

}  // namespace

std::string Probes_File_Name() { return "ZUZMD_Probes.bin"; }
void Ini_ZUZ_MD_Probes_Parameters() {}
void Default_ZUZMD_Probes_File() {}
std::string Probe_Ref(const TTR_Data&) { return {}; }
void Set_Probe_Ref(TTR_Data&, const std::string&) {}
bool Is_Ideal(const TTR_Data&) { return false; }
void Set_Simul_Window(gui::Form*) {}
int32_t Probe_List_Item(TProbe_Window, const std::string&, int32_t) { return -1; }
int32_t Probe_List_Entry(TProbe_Window, const std::string&, int32_t) { return -1; }
int32_t Init_ZUZ_MD_Mode() { return 0; }
double Emitter_Radius(double) { return 0; }
double Receiver_Radius(double) { return 0; }
void Simul_Burst() {}
void Simul_Half_Width_Band() {}
void Reset_Reference_Extremes() {}
void Round_Reference_Extremes() {}
const TMD_Gate_Receivers& Gate_Receivers(int32_t Gate) {
  return S().Gates[Gate >= 1 && Gate <= Nb_Gates_max ? Gate - 1 : 0];
}
int64_t Scan_Points() { return S().Scan_Points; }
void MD_Find_Pos_Of_Energy_Max(double, int32_t) {}
const TMD_Sampling_Volume& Sampling_Volume() { return S().Volume; }
int32_t Compute_ZUZ_MD(int32_t n, int32_t& Nd1, int32_t& Nd2, int32_t& Nd3) {
  return Flow_2D3D_Defaults::Compute_ZUZ_MD(n, Nd1, Nd2, Nd3);
}
void Install() {}
void Reset() { S() = TState{}; }

}  // namespace MD_Compute
