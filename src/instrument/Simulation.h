#pragma once
// The simulated instrument: with no instrument connected (Q.Simul) it plays
// the DSP. Each read waits as the instrument would, then writes one synthetic
// raw result per channel into Q.Tmp_Profile_Data, in the layout of the model
// in use (Result_Block.h), and returns their count.
//
// Installing it (start-up, or a test fixture):
//
//   Simulation::TSeeded_Random Random(Seed);        // or any TRandom
//   Simulation::TSimulated_Instrument Instrument(Random);
//   Result_Block::Install_Simulated_Reader(&Instrument);
//   ...                                             // Get_Data_Profile reads it while Q.Simul
//   Result_Block::Install_Simulated_Reader(nullptr);  // before Instrument goes away
//
// or Simulation::Install_Simulated_Instrument(Seed), which installs one that
// lives as long as the program. The same seed gives the same bytes.
//
// It needs the stopwatches Q.Waiting_Timer (pacing) and Q.Profile_Timer
// (time stamps, started at the restart), and reads its shared state in Q
// (Quor_Data_Simul.h): Simul_Byte_Info, Simul_Mpx_Cnt_Pro and, in
// simultaneous multiplexing, Mpx_Simultaneous_Simul_Info. A restart puts
// them back with Simulation::Restart_Counters().
//
// Pacing of one read: in trigger mode with no pre-trigger profiles, wait
// (processing the window messages) while Simul_Byte_Info says the simulated
// trigger has not come; then wait Approx_TBP_us on Waiting_Timer. A command
// posted in Q.Execution_Code during either wait ends the read with -6 and
// nothing written.
#include <cstdint>

#include "engine/Result_Block.h"

namespace Simulation {

// The generator of the simulated noise.
class TRandom {
 public:
  virtual ~TRandom() = default;
  // A uniform integer 0 .. n - 1 (0 when n < 1).
  virtual int32_t Random(int32_t n) = 0;
};

// A small deterministic generator: the same seed gives the same sequence on
// every machine.
class TSeeded_Random final : public TRandom {
 public:
  explicit TSeeded_Random(uint64_t Seed) : FState(Seed) {}
  int32_t Random(int32_t n) override;

 private:
  uint64_t FState;
};

class TSimulated_Instrument final : public Result_Block::TResult_Reader {
 public:
  // The generator stays the caller's.
  explicit TSimulated_Instrument(TRandom& Random) : FRandom(Random) {}

  // Both models read alike: pacing, then Scale_Profil_Simul. The simulated
  // DSP always writes whole results, so the transfer size and the board's
  // time-out are not used, and the simulated FIFO is left empty.
  int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms,
                                bool& Clear_FiFo_Flg) override;
  int32_t Read_Result_ADSP21488() override;

  // Writes, without pacing, one raw result (one per used channel in
  // simultaneous multiplexing, from Current_Channel on, leaving
  // Current_Channel and Nb_Gates at the first channel of the run) from the
  // start of Q.Tmp_Profile_Data. Returns Nb_Available_Profiles, or -203
  // (logged) when the results of the set-up do not fit in the buffer.
  int32_t Scale_Profil_Simul();

 private:
  TRandom& FRandom;
};

// Installs, as the simulated reader, an instrument that lives as long as the
// program, with its own generator seeded by Seed (a second call reseeds it).
void Install_Simulated_Instrument(uint64_t Seed);

// The simulator's part of a restart: Simul_Byte_Info waits for the simulated
// trigger in trigger mode and asks no channel change; Simul_Mpx_Cnt_Pro :=
// Mpx_Nb_Profiles; in simultaneous multiplexing each used channel's gate
// count comes from its parameter vector (slot 13) and its amplitude from
// Simul_Amplitude_Factor and Simul_Amplitude_Step.
void Restart_Counters();

}  // namespace Simulation
