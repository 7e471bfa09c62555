// The channel parameter vectors of a saved setting: the input is a byte that
// picks the simulated model, one that picks the current channel, then 256
// Integers per channel for the ten channels (a shorter input keeps the
// factory vectors for the rest). The current channel's vector becomes the
// working parameters, the derived values are computed, and the program
// measures a few profiles with them on the simulated instrument.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

#include "Fuzz_Support.h"
#include "engine/Instrument_Link.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "instrument/Ryn_Link.h"
#include "instrument/Simulation.h"

namespace {

constexpr std::int32_t Passes = 2;
constexpr std::uint64_t Seed = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader in(data, size);
  const std::int32_t model = quor_fuzz::Models[in.Choice(std::size(quor_fuzz::Models))];
  const std::int32_t channel = 1 + static_cast<std::int32_t>(in.Choice(Nb_Channels));

  // The start-up in simulation: the model, the factory parameters in every
  // channel, the limits and capacity of the model.
  Ryn_Init::Set_Simulation();
  Q.Ryn_Model_Simul = Q.Ryn_Model = model;
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Instal_Options();
  // A memory of a size the user may choose, quick to reserve at each input.
  Q.Nb_Profiles_Max = quor_fuzz::TResult_Setup::Memory_Profiles;
  const std::span<std::int32_t> table(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size());
  for (std::int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct(table, c);

  // The input's vectors over them, then the chosen channel's in force.
  const std::span<const std::uint8_t> vectors = in.Rest();
  std::memcpy(table.data(), vectors.data(), std::min(vectors.size(), table.size_bytes()));
  Q.Current_Channel = channel;
  Parameter::Read_Para_Fct(table, channel);
  Parameter::Compute_Para();

  TRyn_Link link;
  Install_Instrument_Link(&link);
  Simulation::Install_Simulated_Instrument(Seed);
  quor_fuzz::Measure(Passes);
  return 0;
}
