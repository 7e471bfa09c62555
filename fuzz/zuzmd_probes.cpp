// The probe catalogue beside the program: the input is "ZUZMD_Probes.bin"
// (a whole catalogue is 2,560 bytes; a shorter input is a damaged file). The
// loader reads it as at start-up, then a 3D set-up runs on two of the loaded
// entries and one profile of receiver frequencies is reconstructed. The
// loader ignores bytes beyond the catalogue; the first three of them pick
// the emitter's and the receivers' entries and the number of gates (without
// them: the factory choice, entries 4 and 7, 8 gates). Whatever the probes, no value
// that is not a number may reach a coefficient or a curve.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Fuzz_Support.h"
#include "engine/Bit_Words.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"

namespace {

constexpr char Probes_Name[] = "ZUZMD_Probes.bin";

void Require(bool Condition) {
  if (!Condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  MD_Compute::Reset();
  quor_fuzz::Write_File(Probes_Name, {data, size});
  Parameter::Read_Default_Parameters_Fct();
  Parameter::Install_Parameter_Limits();
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();

  const std::size_t tail = static_cast<std::size_t>(TR_Data_File_Size);
  Q.Tr_Data_Emi_Indice = size > tail ? data[tail] % Nb_TR_Data : 4;
  Q.Tr_Data_Rec_Indice = size > tail + 1 ? data[tail + 1] % Nb_TR_Data : 7;
  // A few gates: with absurdly wide beams every gate's scan and walk run to
  // their 1 m bounds, 200,000 points per gate and receiver.
  Q.Nb_Gates = size > tail + 2 ? data[tail + 2] % 8 + 1 : 8;
  Q.Freq_AD = 20000;
  Q.Sound_Speed = 1480;
  Q.Mpx_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit), Bit_Words::Mpx_3D_Bit);
  Q.Measured_Data = Meas_ZUZ_3D_Module;
  Q.MD_Execution_Mode = -1;
  const std::int32_t r = MD_Compute::Init_ZUZ_MD_Mode();
  Require(r == 0 || r == -2 || r == -3);

  for (std::int32_t j = 1; j <= Nb_Gates_max; ++j) {
    Require(std::isfinite(Q.MD_Deter[j]));
    for (double c : {Q.MD_Fact_Vx_Fd1[j], Q.MD_Fact_Vy_Fd2[j], Q.MD_Fact_Vz_Fd3[j]}) Require(std::isfinite(c));
  }
  for (std::int32_t k = 1; k <= 3; ++k)
    for (std::int32_t j = 1; j <= Q.Nb_Gates; ++j) Q.Quor_Curves[k].Y[j] = 100.0 * k - j;
  std::int32_t c[3] = {0, 0, 0};
  MD_Compute::Compute_ZUZ_MD(Q.Nb_Gates, c[0], c[1], c[2]);
  for (std::int32_t k : c)
    for (std::int32_t j = 1; j <= Q.Nb_Gates; ++j) Require(std::isfinite(Q.Quor_Curves[k].Y[j]));
  return 0;
}
