// The firmware image builder's inputs: the input is a byte that picks one of
// its 17 files (the six filter texts, then the ADSP-21262 programs, then the
// ADSP-21488 programs), then that file; the other files are generated ones.
// The builder either refuses, naming a file, and writes nothing, or writes
// both images, which the start-up must then read, holding the picked file's
// bytes where they belong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "Firmware_Inputs.h"
#include "Fuzz_Support.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "instrument/Load.h"
#include "platform/gui/Dialogs.h"
#include "platform/os/Binary_File.h"

namespace {

constexpr std::size_t Nb_Filters = Load::Filter_Files.size();
constexpr std::size_t Nb_21262 = Load::Sharc21262_Programs.size();
constexpr std::size_t Nb_Inputs = Nb_Filters + Nb_21262 + Load::Sharc21488_Programs.size();

const char* Input_Name(std::size_t Slot) {
  if (Slot < Nb_Filters) return Load::Filter_Files[Slot];
  if (Slot < Nb_Filters + Nb_21262) return Load::Sharc21262_Programs[Slot - Nb_Filters];
  return Load::Sharc21488_Programs[Slot - Nb_Filters - Nb_21262];
}

void Check(bool Condition) {
  if (!Condition) std::abort();
}

bool Same(const std::uint8_t* At, const std::vector<std::uint8_t>& Bytes) {
  return Bytes.empty() || std::memcmp(At, Bytes.data(), Bytes.size()) == 0;
}

// The picked program's kernel and code in the image read, at program k.
void Check_Program(std::size_t Slot, const Load::TStk_Program& Program) {
  const bool older = Slot < Nb_Filters + Nb_21262;
  const std::size_t k = older ? Slot - Nb_Filters : Slot - Nb_Filters - Nb_21262;
  const std::uint8_t* p = Q.Code_Buffer.data() + Q.Sharc_Ofs_Pgm[static_cast<std::int32_t>(k)];
  if (older) {
    Check(Same(p, Program.Kernel));
    Check(Same(p + Ryn_Init::Program_Header_21262, Program.Code));
  } else {
    Check(Same(p + 4 + 3, Program.Kernel));
    Check(Same(p + 4 + 3 + Ryn_Init::Kernel_Bytes + 7 + 3, Program.Code));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  gui::Set_Message_Box_Handler([](const std::string&, const std::string&, int) { return gui::id_Ok; });
  quor_fuzz::Reader in(data, size);
  const std::size_t slot = in.Choice(Nb_Inputs);
  const std::span<const std::uint8_t> file = in.Rest();

  // Small generated programs keep each run short.
  Firmware_Inputs::TFirmware_Set set;
  for (auto& s : set.Sharc21262) s = {4, 5};
  for (auto& s : set.Sharc21488) s = {4, 5};
  const std::string inputs = quor_fuzz::Program_Dir() + "in/";
  Firmware_Inputs::Write_Inputs(inputs, set);
  quor_fuzz::Write_File(std::string("in/") + Input_Name(slot), file);

  const Load::TMake_Result made = Load::Make_Quor_Bin_File(inputs, quor_fuzz::Program_Dir());
  const std::string name_21262 = Load::Image_File_Name_21262(), name_21488 = Load::Image_File_Name_21488();
  if (!made.Created) {
    Check(!made.Refusal.File.empty() && made.Refusal.Refused());
    Check(!os::File_Exists(quor_fuzz::Program_Dir() + name_21262));
    Check(!os::File_Exists(quor_fuzz::Program_Dir() + name_21488));
  } else {
    std::string reason;
    const auto program = Load::Parse_Stk(file, reason);
    Check(slot < Nb_Filters || program.has_value());
    for (const auto& [model, name] : {std::pair{Model_RynC, name_21262}, std::pair{Model_RynE, name_21488}}) {
      Q.Simul = false;
      Q.Ryn_Model = Q.Ryn_Model_Connected = model;
      Q.Quor_Bin_File_Name = name;
      Check(Ryn_Init::Read_Bin_File() == 0);
      const bool its_image = (slot < Nb_Filters + Nb_21262) == (model == Model_RynC);
      if (slot < Nb_Filters && model == Model_RynC) {
        const std::uint8_t* slot_bytes = Q.Ispac_All_Filters_Bin_Table.data() + 512 * slot;
        Check(file.empty() || std::memcmp(slot_bytes, file.data(), file.size()) == 0);
        for (std::size_t i = file.size(); i < 512; ++i) Check(slot_bytes[i] == 0);
      } else if (slot >= Nb_Filters && its_image) {
        Check_Program(slot, *program);
      }
    }
  }
  gui::Set_Message_Box_Handler({});
  return 0;
}
