// The configuration file beside the program: the input is the file (a
// whole record is 315,088 bytes; a shorter input is a short file). The
// program starts on it in simulation as it does without an instrument
// (the start window takes the model the file names), measures a few
// profiles with the settings it loaded, and writes the file back at the end.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "Fuzz_Support.h"
#include "engine/Instrument_Link.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Main.h"
#include "engine/Ryn_Init.h"
#include "instrument/Ryn_Link.h"
#include "instrument/Simulation.h"

namespace {

constexpr char Cfg_Name[] = "REROZUD_6073.BIN";
constexpr std::int32_t Passes = 2;
constexpr std::uint64_t Seed = 1;

// The instrument layer's link without a window: the simulation start window
// reads the file and takes the model it names, as the window does when the
// user goes on with the model shown.
class TStart_Window_Link final : public TRyn_Link {
 public:
  int32_t Show_Simulation_Start_Window() override {
    auto cfg = std::make_unique<TQuor_Cfg>();
    if (Ryn_Init::Read_Cfg_File(Ryn_Init::Cfg_File_Path(), *cfg) != Ryn_Init::TCfg_File_State::Read) return 1;
    const std::uint8_t model = cfg->Simul_Packages[0];
    if (model < std::size(quor_fuzz::Models)) Q.Ryn_Model_Simul = quor_fuzz::Models[model];
    return 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Write_File(Cfg_Name, {data, size});
  // The main window's creation: the start-up is running, the simulated
  // model is the first one until the start window says otherwise.
  Q.Main_Initialize = true;
  Q.Ryn_Model_Simul = quor_fuzz::Models[0];
  TStart_Window_Link link;
  Install_Instrument_Link(&link);
  Simulation::Install_Simulated_Instrument(Seed);

  if (Run_Applic::GoInitialize() == Run_Applic::TRun_End::Measure) quor_fuzz::Measure(Passes);
  return 0;
}
