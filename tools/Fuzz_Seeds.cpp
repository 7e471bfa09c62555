// Writes the seeds of the fuzz targets, each made by the program's own code:
//   quor_fuzz_seeds DIR            every seed, in DIR/<target>/
//   quor_fuzz_seeds DIR --small    all but the configuration files (315 KB
//                                  each) and the comparison files (164 KB
//                                  each), as committed in fuzz/corpus/
// The fuzz build runs it into build-fuzz/seeds/.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Demo_Data.h"
#include "Firmware_Inputs.h"
#include "Fuzz_Support.h"
#include "datafiles/Compare_Files.h"
#include "datafiles/Disk.h"
#include "datafiles/Disk_UFD.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Mode_Traits.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti_Profile.h"
#include "flow2d3d/MD_Compute.h"
#include "instrument/Ispac.h"
#include "instrument/Load.h"
#include "instrument/Lattice.h"
#include "instrument/Ryn_Link.h"
#include "instrument/Simulation.h"
#include "platform/gui/Application.h"
#include "platform/gui/Canvas.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

fs::path g_dir;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  fs::create_directories(g_dir / target);
  std::ofstream out(g_dir / target / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + (g_dir / target / name).string());
}

void Put32(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

std::uint8_t Model_Index(std::int32_t model) {
  const auto* m = std::find(std::begin(quor_fuzz::Models), std::end(quor_fuzz::Models), model);
  return static_cast<std::uint8_t>(m - std::begin(quor_fuzz::Models));
}

std::uint8_t Mode_Index(std::int32_t measured_data) {
  const auto modes = Mode_Traits::All_Modes();
  for (std::size_t i = 0; i < modes.size(); ++i)
    if (modes[i].Measured_Data == measured_data) return static_cast<std::uint8_t>(i);
  throw std::runtime_error("unknown mode " + std::to_string(measured_data));
}

Bytes File_Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- cfg_file: the default file, the simulation's choice saved in it, a
// setting stored in it.

void Cfg_Seeds() {
  struct Seed {
    const char* name;
    std::uint8_t model;       // the start window's choice
    std::int32_t measured_data;  // stored as setting 1; -1: the defaults
  };
  const Seed seeds[] = {{"default", 0, -1}, {"ryne_chosen", 2, -1}, {"rynd_velocity_echo", 1, Meas_Velocity_Echo}};
  for (const Seed& s : seeds) {
    quor_fuzz::Input input;
    Ryn_Init::Set_Simulation();
    Q.File_Name = Ryn_Init::Cfg_File_Path();
    if (Ryn_Init::Create_Default_Cfg_File() != 0) throw std::runtime_error("no default configuration file");
    Q.Ryn_Model_Simul = Q.Ryn_Model = quor_fuzz::Models[s.model];
    if (s.measured_data >= 0) {
      Parameter::Read_Default_Parameters_Fct();
      Ryn_Init::Instal_Options();
      Q.Measured_Data = s.measured_data;
      Parameter::Compute_Para();
      Parameter::Write_Para_Fct_And_Tgc(1);
      Parameter::Write_Para_Fct_On_Cfg_Tab(1);
    }
    // As the simulation start window saves the choice.
    Q.Quor_Cfg.Simul_Packages[0] = s.model;
    Ryn_Init::Write_Cfg_File(Q.File_Name, Q.Quor_Cfg);
    Write("cfg_file", s.name, File_Bytes(Q.File_Name));
  }
}

// ---- para_vector: the factory vectors of each model, and vectors of a few
// modes as the parameter panels store them.

void Para_Seeds() {
  struct Seed {
    const char* name;
    std::int32_t model, measured_data, aliasing_method;  // -1: the factory word
  };
  const Seed seeds[] = {
      {"rync_factory", Model_RynC, Meas_Velocity, -1},   {"rynd_factory", Model_RynD, Meas_Velocity, -1},
      {"ryne_factory", Model_RynE, Meas_Velocity, -1},   {"ryne_velocity_echo", Model_RynE, Meas_Velocity_Echo, -1},
      {"ryne_spectrum", Model_RynE, Meas_Velocity_Spectrum, -1},
      {"rync_flow_two_prf", Model_RynC, Meas_Velocity_Flow_Rate, 1},
      {"rynd_histo", Model_RynD, Meas_Energy_Histo, -1},
  };
  for (const Seed& s : seeds) {
    quor_fuzz::Input input;
    Q.Ryn_Model_Simul = Q.Ryn_Model = s.model;
    Parameter::Read_Default_Parameters_Fct();
    Ryn_Init::Instal_Options();
    Q.Measured_Data = s.measured_data;
    if (s.aliasing_method >= 0) Q.Aliasing_Ctrl_1 = (Q.Aliasing_Ctrl_1 & ~0xF) | s.aliasing_method;
    Parameter::Compute_Para();
    const std::span<std::int32_t> table(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size());
    for (std::int32_t c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct(table, c);
    Bytes b{Model_Index(s.model), 0};
    const auto* p = reinterpret_cast<const std::uint8_t*>(table.data());
    b.insert(b.end(), p, p + table.size_bytes());
    Write("para_vector", s.name, b);
  }
}

// ---- bin_file: the firmware images the builder makes from generated
// inputs, one of them with the longest boot frame of safe_locked; bin_builder:
// each of the builder's inputs as generated, behind the byte that picks it.

// Small programs keep the seeds small; safe_locked has a full kernel.
Firmware_Inputs::TFirmware_Set Small_Firmware_Set() {
  Firmware_Inputs::TFirmware_Set set;
  for (auto& s : set.Sharc21262) s = {12, 20};
  for (auto& s : set.Sharc21488) s = {12, 20};
  set.Sharc21262[0] = {256, 20};
  set.Sharc21262[6] = {12, 21};  // 126 bytes of code, counted 132
  return set;
}

Bytes Built_Image(const Firmware_Inputs::TFirmware_Set& set, bool older) {
  quor_fuzz::Input input;
  const std::string inputs = quor_fuzz::Program_Dir() + "in/";
  Firmware_Inputs::Write_Inputs(inputs, set);
  const Load::TMake_Result made = Load::Make_Quor_Bin_File(inputs, quor_fuzz::Program_Dir());
  if (!made.Created) throw std::runtime_error("image refused: " + made.Refusal.File + ": " + made.Refusal.Reason);
  return File_Bytes(quor_fuzz::Program_Dir() + (older ? Load::Image_File_Name_21262() : Load::Image_File_Name_21488()));
}

void Bin_Seeds() {
  Firmware_Inputs::TFirmware_Set longest = Small_Firmware_Set();
  longest.Sharc21262[0].Code_Instructions = 424;  // a boot frame of 4091 bytes
  struct Seed {
    const char* name;
    std::int32_t model;
    Firmware_Inputs::TFirmware_Set set;
  };
  const Seed seeds[] = {{"rync", Model_RynC, Small_Firmware_Set()},
                        {"rynd_longest_boot_frame", Model_RynD, longest},
                        {"ryne", Model_RynE, Small_Firmware_Set()}};
  for (const Seed& s : seeds) {
    Bytes b{Model_Index(s.model)};
    const Bytes image = Built_Image(s.set, s.model < Model_RynE);
    b.insert(b.end(), image.begin(), image.end());
    Write("bin_file", s.name, b);
  }
}

void Bin_Builder_Seeds() {
  const Firmware_Inputs::TFirmware_Set set = Small_Firmware_Set();
  std::vector<std::pair<std::string, std::string>> files;  // seed name, content
  for (std::size_t k = 0; k < Firmware_Inputs::Filter_Files.size(); ++k) {
    std::string t = Firmware_Inputs::Jedec_Filter_Text(static_cast<std::int32_t>(k));
    t.resize(Firmware_Inputs::Filter_File_Bytes, '\0');
    files.emplace_back("filter_" + std::to_string(k), t);
  }
  for (std::size_t k = 0; k < Firmware_Inputs::Sharc21262_Files.size(); ++k)
    files.emplace_back("sharc21262_" + std::to_string(k),
                       Firmware_Inputs::Stk_Text(Firmware_Inputs::TDsp::ADSP21262, static_cast<std::int32_t>(k),
                                                 set.Sharc21262[k]));
  for (std::size_t k = 0; k < Firmware_Inputs::Sharc21488_Files.size(); ++k)
    files.emplace_back("sharc21488_" + std::to_string(k),
                       Firmware_Inputs::Stk_Text(Firmware_Inputs::TDsp::ADSP21488, static_cast<std::int32_t>(k),
                                                 set.Sharc21488[k]));
  for (std::size_t slot = 0; slot < files.size(); ++slot) {
    Bytes b{static_cast<std::uint8_t>(slot)};
    b.insert(b.end(), files[slot].second.begin(), files[slot].second.end());
    Write("bin_builder", files[slot].first, b);
  }
}

// ---- dsp_boot: images whose programs have the documented layout (older
// models: kernel, code count, address word, code; RynE: a length and an MPSSE
// stream of kernel, count, code and parameter area), one of the older
// models' programs long enough to go in chunks.

Bytes Dsp_Program_Bytes(bool older, std::int32_t seed, std::int32_t code_bytes, std::int32_t para_words) {
  Bytes kernel(1536, 0);
  for (std::int32_t i = 0; i < 600; ++i) kernel[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed * 31 + i);
  Bytes code;
  for (std::int32_t i = 0; i < code_bytes; ++i) code.push_back(static_cast<std::uint8_t>(seed * 17 + i * 7));
  Bytes b;
  if (older) {
    b = kernel;
    Put32(b, code_bytes);
    Put32(b, 0);
    b.insert(b.end(), code.begin(), code.end());
    return b;
  }
  auto block = [&b](const Bytes& bytes) {
    const auto n = static_cast<std::uint32_t>(bytes.size() - 1);
    b.insert(b.end(), {0x19, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)});
    b.insert(b.end(), bytes.begin(), bytes.end());
  };
  Bytes count;
  Put32(count, code_bytes);
  block(kernel);
  block(count);
  block(code);
  block(Bytes(static_cast<std::size_t>(para_words) * 4, 0));
  Bytes stream;
  Put32(stream, static_cast<std::int32_t>(b.size()));
  stream.insert(stream.end(), b.begin(), b.end());
  return stream;
}

void Dsp_Boot_Seeds() {
  struct Seed {
    const char* name;
    std::int32_t model;
    std::uint8_t channel;
  };
  const Seed seeds[] = {{"rync_channel_1", Model_RynC, 1}, {"rynd_channel_3", Model_RynD, 3}, {"ryne_channel_2", Model_RynE, 2}};
  for (const Seed& s : seeds) {
    const bool older = s.model < Model_RynE;
    const std::string id = std::string("QUORBIN_") + Ryn_Init::Program_Version_Txt + "\r\n";
    Bytes b{Model_Index(s.model), s.channel};
    b.insert(b.end(), id.begin(), id.end());
    if (older) b.resize(b.size() + Ispac_All_Filters_Size, 0);
    Bytes code;
    std::vector<std::int32_t> offsets;
    const std::int32_t programs = older ? 7 : 4;
    for (std::int32_t p = 0; p < programs; ++p) {
      offsets.push_back(static_cast<std::int32_t>(code.size()));
      const std::int32_t code_bytes = older ? (p == 2 ? 2892 : 120 + 12 * p) : 96 + 12 * p;
      const Bytes program = Dsp_Program_Bytes(older, p, code_bytes, p == 3 ? 544 : 2152);
      code.insert(code.end(), program.begin(), program.end());
    }
    offsets.resize(Sharc_Ofs_Pgm_Count, 0);
    for (std::int32_t o : offsets) Put32(b, o);
    Put32(b, static_cast<std::int32_t>(code.size()));
    b.insert(b.end(), code.begin(), code.end());
    Write("dsp_boot", s.name, b);
  }
}

// ---- result_block: the simulated instrument's results for a few set-ups,
// two transfers of one result each.

void Result_Seeds() {
  constexpr std::int32_t Factory_Mpx = 65552;  // channel 1 used, first channel 1
  constexpr std::int32_t Factory_Aliasing = 0x07081430;
  constexpr std::int32_t Factory_Trigger = 4;
  struct Seed {
    const char* name;
    std::int32_t model, measured_data, gates, aliasing, mpx, sound_speed_fct, trigger, pre_trigger;
  };
  const Seed seeds[] = {
      {"rync_velocity", Model_RynC, Meas_Velocity, 100, Factory_Aliasing, Factory_Mpx, 0, Factory_Trigger, 0},
      {"rynd_echo", Model_RynD, Meas_Echo, 63, Factory_Aliasing, Factory_Mpx, 0, Factory_Trigger, 0},
      {"ryne_velocity_energy_two_prf", Model_RynE, Meas_Velocity_Energy, 50, Factory_Aliasing | 1, Factory_Mpx, 0,
       Factory_Trigger, 0},
      {"ryne_spectrum", Model_RynE, Meas_Velocity_Spectrum, 40, Factory_Aliasing, Factory_Mpx, 0, Factory_Trigger, 0},
      {"ryne_iq", Model_RynE, Meas_IQ_Acquisition, 20, Factory_Aliasing, Factory_Mpx, 0, Factory_Trigger, 0},
      {"rync_sound_speed", Model_RynC, Meas_Sound_Speed, 30, Factory_Aliasing, Factory_Mpx, 3, Factory_Trigger, 0},
      {"rynd_flow_jump", Model_RynD, Meas_Velocity_Flow_Rate, 80, Factory_Aliasing | 5, Factory_Mpx, 0,
       Factory_Trigger, 0},
      {"ryne_histo_trigger", Model_RynE, Meas_Velocity_Histo, 30, Factory_Aliasing, Factory_Mpx, 0,
       Factory_Trigger | 2, 5},
  };
  for (const Seed& s : seeds) {
    quor_fuzz::TResult_Setup setup;
    setup.Model = Model_Index(s.model);
    setup.Mode = Mode_Index(s.measured_data);
    setup.Nb_Gates = static_cast<std::uint16_t>(s.gates);
    setup.Aliasing_Ctrl_1 = s.aliasing;
    setup.Mpx_Mode = s.mpx;
    setup.Sound_Speed_Mode_Fct = static_cast<std::uint8_t>(s.sound_speed_fct);
    setup.Tgc_Mode = 0;
    setup.Trigger_Mode = s.trigger;
    setup.Pre_Trigger_Nb_Profiles = static_cast<std::uint8_t>(s.pre_trigger);
    setup.Channel = 0;

    quor_fuzz::Input input;
    TRyn_Link link;
    Install_Instrument_Link(&link);
    Simulation::TSeeded_Random random(5);
    Simulation::TSimulated_Instrument instrument(random);
    Result_Block::Install_Simulated_Reader(&instrument);
    Q.Simul = true;
    setup.Apply();
    Ryn_Init::Update_And_Restart();

    Bytes b = setup.Bytes();
    for (int transfer = 0; transfer < 2; ++transfer) {
      const std::int32_t n = instrument.Scale_Profil_Simul();
      if (n != 1) throw std::runtime_error(std::string("no simulated result for ") + s.name);
      const auto bytes = static_cast<std::size_t>(Result_Block::Raw_Result_Bytes(Result_Block::Current_Setup()));
      b.push_back(static_cast<std::uint8_t>(n));
      b.push_back(static_cast<std::uint8_t>(bytes));
      b.push_back(static_cast<std::uint8_t>(bytes >> 8));
      b.insert(b.end(), Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.begin() + bytes);
    }
    Result_Block::Install_Simulated_Reader(nullptr);
    Write("result_block", s.name, b);
  }
}

// ---- result_reads: the simulated instrument's results for a few set-ups,
// as each model's link carries them: in the RynC/RynD FIFO, or behind the
// RynE's count byte in whole 16-byte frames; and the emulated DSP making
// results of the set-up's size.

void Result_Read_Seeds() {
  using In = quor_fuzz::TResult_Read_Input;
  struct Seed {
    const char* name;
    std::int32_t model, measured_data, gates, nprf;
    int results;
    std::uint8_t flags;
    bool dsp;
  };
  const Seed seeds[] = {
      {"rync_velocity_emptied", Model_RynC, Meas_Velocity, 101, 0, 3, In::Flag_Empty_FiFo, false},
      {"rynd_echo_one", Model_RynD, Meas_Echo, 64, 0, 2, 0, false},
      {"rync_iq", Model_RynC, Meas_IQ_Acquisition, 10, 16, 1, In::Flag_IQ | In::Flag_Empty_FiFo, false},
      {"rynd_sound_speed", Model_RynD, Meas_Sound_Speed, 30, 0, 1, In::Flag_Sound_Speed, false},
      {"ryne_velocity", Model_RynE, Meas_Velocity, 100, 0, 3, 0, false},
      {"ryne_iq", Model_RynE, Meas_IQ_Acquisition, 10, 16, 1, In::Flag_IQ, false},
      {"ryne_trigger_wait_dsp", Model_RynE, Meas_Velocity, 30, 0, 0, In::Flag_Trigger_Wait, true},
      {"rynd_dsp_running", Model_RynD, Meas_Velocity, 40, 0, 0, In::Flag_Empty_FiFo, true},
  };
  for (const Seed& s : seeds) {
    quor_fuzz::Input input;
    Q.Ryn_Model_Connected = Q.Ryn_Model = s.model;
    Parameter::Read_Default_Parameters_Fct();
    Ryn_Init::Instal_Options();
    Q.Assisted_Mode = false;
    Q.Measured_Data = s.measured_data;
    Q.Nb_Gates = s.gates;
    Parameter::Compute_Para();
    if (s.nprf > 0) Q.Nprf = s.nprf;
    Uti::Fixe_Nb_Bytes_By_Profile();
    const auto S = static_cast<std::size_t>(Q.Sharc_Nbytes_To_Read);
    const bool IQ = s.measured_data == Meas_IQ_Acquisition;

    In in;
    in.Model = Model_Index(s.model);
    in.Flags = s.flags;
    in.Sharc_Nbytes_To_Read = static_cast<std::uint16_t>(S);
    in.Max_Profile_In_FiFo = static_cast<std::uint8_t>(std::min(Q.Max_Profile_In_FiFo, 255));
    in.Mpx_Nb_Used_Channels = 1;
    in.Status_Or_Inputs = s.model < Model_RynE ? 0 : (s.results > 0 ? 0xBF : 0xFF);
    if (s.dsp) in.Dsp_Data_Bytes = static_cast<std::uint16_t>(s.gates);

    Simulation::TSeeded_Random random(7);
    Simulation::TSimulated_Instrument instrument(random);
    if (s.model >= Model_RynE) {
      in.Spi.push_back(static_cast<std::uint8_t>(s.results));
      if (IQ) in.Spi.insert(in.Spi.end(), 3, 0);
    }
    for (int k = 0; k < s.results; ++k) {
      if (instrument.Scale_Profil_Simul() != 1)
        throw std::runtime_error(std::string("no simulated result for ") + s.name);
      Bytes r(Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.begin() + static_cast<std::ptrdiff_t>(S));
      if (s.model >= Model_RynE) {
        in.Spi.insert(in.Spi.end(), r.begin(), r.end());
        continue;
      }
      // The board relays IQ data in whole 512-byte pieces.
      if (IQ) r.resize((S / 512 + 1) * 512, 0);
      in.Results.push_back(r);
    }
    if (s.model >= Model_RynE)
      while (in.Spi.size() % 16 != 0) in.Spi.push_back(0);
    // The seed must survive the input's own limits.
    for (const Bytes& r : in.Results)
      if (r.size() > In::Max_Result_Bytes) throw std::runtime_error(std::string("result too long for ") + s.name);
    Write("result_reads", s.name, in.Bytes());
  }
}

// ---- jedec_file: fuse files of the PLD of the documented layout (a header,
// the "L00000" field, 134 rows of 4 lines of 80 fuse characters), with CR LF
// and with LF line ends; ispac_config: filter configurations as the firmware
// image's slots hold them, with the fuse field after a header and without it.

std::string Fuse_Chars(int count, int seed) {
  std::string f;
  for (int i = 0; i < count; ++i) f += ((i * 7 + seed) % 5) < 2 ? '1' : '0';
  return f;
}

void Jedec_Seeds() {
  struct Seed {
    const char* name;
    const char* eol;
  };
  for (const Seed& s : {Seed{"crlf", "\r\n"}, Seed{"lf", "\n"}}) {
    const std::string eol = s.eol;
    std::string t = "\x02Fuse file" + eol + "QP44*" + eol + "QF5360*" + eol + "F0*" + eol + "L00000" + eol;
    for (int row = 0; row < 134; ++row)
      for (int line = 0; line < 4; ++line) t += Fuse_Chars(80, row * 4 + line) + eol;
    t += "*" + eol + "C0000*" + eol + "\x03";
    // The conversion must take it, or the seed would teach the fuzzer nothing.
    if (!Lattice::Jedec_Fuses({reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}))
      throw std::runtime_error(std::string("JEDEC seed refused: ") + s.name);
    Write("jedec_file", s.name, Bytes(t.begin(), t.end()));
  }
}

// ---- pld_image: the image file the JEDEC conversion writes beside its fuse
// file (an empty signature), and the one the PLD read saves (a signature).

void Pld_Image_Seeds() {
  const fs::path work = g_dir / "pld_image_work";
  fs::create_directories(work);
  std::string t = "\x02Fuse file\r\nL00000\r\n";
  for (int row = 0; row < 134; ++row)
    for (int line = 0; line < 4; ++line) t += Fuse_Chars(80, row * 3 + line) + "\r\n";
  t += "*\r\n\x03";
  {
    std::ofstream out(work / "pld0407.jed", std::ios::binary | std::ios::trunc);
    out.write(t.data(), static_cast<std::streamsize>(t.size()));
  }
  if (!Lattice::Convert_Jedec_To_Bin((work / "pld0407.jed").string()))
    throw std::runtime_error("PLD image seed: the conversion refused its text");
  TLattice_Bin_File_2032E image = Q.Pld_2032E;
  const auto Bytes_Of_File = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  Write("pld_image", "converted", Bytes_Of_File(work / "PLD0407.BIN"));
  image.Signature.SN_Low = 0x34;
  image.Signature.SN_High = 0x12;
  for (int i = 0; i <= 10; ++i) image.Signature.Pld_Other[i] = static_cast<std::uint8_t>(i * 17);
  if (!Lattice::Write_Image_File((work / "READ.BIN").string(), image))
    throw std::runtime_error("PLD image seed: not written");
  Write("pld_image", "read", Bytes_Of_File(work / "READ.BIN"));
  fs::remove_all(work);
}

void Ispac_Seeds() {
  struct Seed {
    const char* name;
    std::string text;
  };
  const Seed seeds[] = {
      {"field", "ispPAC configuration\r\nQF167*\r\nL0000 " + Fuse_Chars(167, 1) + "*\r\nC1234*\r\n\x03"},
      {"no_field", Fuse_Chars(167, 2) + "*\r\nL1*\r\n"},
  };
  for (const Seed& s : seeds) {
    Bytes slot(s.text.begin(), s.text.end());
    slot.resize(Ispac::Config_Bytes, 0);
    if (!Ispac::Pack_Ispac_Config(slot)) throw std::runtime_error(std::string("ispPAC seed refused: ") + s.name);
    Write("ispac_config", s.name, slot);
  }
}

// ---- jpeg, png: small pictures drawn on a canvas.

void Draw(gui::Canvas& c) {
  c.Brush.Color = 0x704840;
  c.Fill_Rect({0, 0, c.Width() / 2, c.Height()});
  c.Pen.Color = 0x00FFFF;
  c.Move_To(0, c.Height() - 1);
  c.Line_To(c.Width(), 0);
}

void Picture_Seeds() {
  const fs::path tmp = fs::path(quor_fuzz::Program_Dir());
  struct Seed {
    const char* name;
    int width, height, quality;
  };
  for (const Seed& s : {Seed{"small", 16, 8, 75}, Seed{"odd_size", 37, 21, 95}}) {
    gui::Canvas c(s.width, s.height);
    Draw(c);
    const std::string jpeg = (tmp / "seed.jpg").string(), png = (tmp / "seed.png").string();
    if (!c.Save_Jpeg(jpeg, s.quality) || !c.Save_Png(png)) throw std::runtime_error("cannot write the pictures");
    Write("jpeg", s.name, File_Bytes(jpeg));
    Write("png", s.name, File_Bytes(png));
  }
  gui::Canvas button(32, 32);
  button.Draw_Bitmap(0, 0, "New_Repertoire_32X32");
  const std::string png = (tmp / "button.png").string();
  if (!button.Save_Png(png)) throw std::runtime_error("cannot write the button picture");
  Write("png", "button", File_Bytes(png));
}

// ---- device_strings: the buses the instruments make: each model alone,
// beside a foreign device or one open elsewhere, and several to choose from.

void Device_Seeds() {
  using D = quor_fuzz::TDevice_List_Input::TDevice;
  const D rync{0, "12345A10", "Ryn5300"}, rynd{0, "12345B11", "Ryn5310"};
  const D ryne_a{0, "1340010071230XA", "Ryn5400 A"}, ryne_b{0, "1340010071230XB", "Ryn5400 B"};
  const D foreign{0, "FT4ZQX1", "USB Serial Converter"};
  struct Seed {
    const char* name;
    std::vector<D> devices;
    std::uint8_t choice;
  };
  const Seed seeds[] = {
      {"rync", {rync}, 0},
      {"ryne_pair", {ryne_a, ryne_b}, 0},
      {"foreign_and_rynd", {foreign, rynd}, 0},
      {"open_elsewhere", {{1, rync.Serial, rync.Description}, rynd}, 0},
      {"three_to_choose", {rync, rynd, ryne_a, ryne_b}, 3},
  };
  for (const Seed& s : seeds) {
    quor_fuzz::TDevice_List_Input in;
    in.Devices = s.devices;
    in.Choice = s.choice;
    Write("device_strings", s.name, in.Bytes());
  }
}


// Measurement files as the writer makes them from a small profile memory:
// velocity records in two blocks (one record marked), an IQ recording; and
// the same bytes under older version texts and in the header layout up to
// 2.00.0. The first byte of each seed picks the read's depth.
void Measure_Seeds() {
  auto Record = [](uint8_t* p, int32_t L, uint8_t Type, uint32_t Stamp, uint16_t Block, uint8_t Channel) {
    const uint16_t n = static_cast<uint16_t>(L - 19);
    std::memcpy(p, &L, 2);
    std::memcpy(p + 2, &n, 2);
    p[4] = Type;
    for (int i = 0; i < n; ++i) p[5 + i] = static_cast<uint8_t>(i * 7);
    std::memset(p + L - 14, 0, 2);
    std::memcpy(p + L - 12, &Stamp, 4);
    std::memcpy(p + L - 8, &Block, 2);
    p[L - 6] = 0;
    p[L - 5] = 0;
    p[L - 4] = 0;
    p[L - 3] = Channel;
    std::memcpy(p + L - 2, &L, 2);
    return p + L;
  };
  struct Seed {
    const char* name;
    std::int32_t measured_data;
    uint8_t type;
  };
  const Seed seeds[] = {{"velocity", Meas_Velocity, 0}, {"iq", Meas_IQ_Acquisition, 29}};
  const fs::path dir = fs::temp_directory_path() / "quor_measure_seeds";
  fs::create_directories(dir);
  for (const Seed& s : seeds) {
    quor_fuzz::Input input;
    Parameter::Read_Default_Parameters_Fct();
    Q.Measured_Data = s.measured_data;
    Q.Nb_Gates = 20;
    Q.Acqui_IQ_Nb_Gates = 10;
    for (int c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    constexpr int32_t L = 40;
    if (Uti::Allocate_memory(12 * L) != 0) throw std::runtime_error("no memory for the measure seeds");
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    for (int b = 1; b <= 2; ++b) {
      TBlock_Info& info = Q.Block_Info[b];
      info.Start_Address = p;
      info.No_Start_Profile = 1 + (b - 1) * 5;
      info.Nb_Profiles = 5;
      for (int i = 0; i < 5; ++i) p = Record(p, L, s.type, static_cast<uint32_t>(10 * (i + 1)), static_cast<uint16_t>(b), 1);
      info.End_Address = p - 1;
    }
    Q.Block_Info[1].Start_Address[2 * L - 6] = 1;  // a marked record
    Q.Record_Format = 1;
    Q.Last_Used_Directory = dir.string();
    Q.Last_Used_FileName = s.name;
    Disk::Record_Measure();
    std::ifstream f(dir / (std::string(s.name) + ".BDD"), std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (uint8_t mode = 0; mode < 3; ++mode) {
      Bytes b{mode};
      b.insert(b.end(), file.begin(), file.end());
      Write("measure_file", std::string(s.name) + "_mode" + std::to_string(mode), b);
    }
    // Older version texts over the same layout.
    for (const char* v : {"3.00.0", "4.02.1", "1.01.1"}) {
      Bytes b{0};
      b.insert(b.end(), file.begin(), file.end());
      std::memcpy(b.data() + 1 + 8, v, 6);
      Write("measure_file", std::string(s.name) + "_v" + v, b);
    }
    // The header up to 2.00.0: channel 1's vector, 800 bytes, the TGC.
    Bytes old{0};
    old.insert(old.end(), file.begin(), file.begin() + 548 + 1024);
    std::memcpy(old.data() + 1 + 8, "2.00.0", 6);
    old.insert(old.end(), 800, 0);
    old.insert(old.end(), file.begin() + 10788, file.begin() + 31268);
    old.insert(old.end(), file.end() - 10 * L, file.end());
    Write("measure_file", std::string(s.name) + "_old_header", old);
  }
  fs::remove_all(dir);
}

// The get-file preview's files, as the writer makes them from a small
// profile memory of three records per kind of recording: one sub-block per
// curve, a reference sub-block before each receiver's under de-aliasing,
// IQ samples of four bytes. The first byte picks the same kind again for the
// target's second decoding, bit 7 the de-aliasing.
void Preview_Seeds() {
  struct Seed {
    const char* name;
    std::int32_t measured_data;
    bool dealiased;
    std::vector<std::pair<uint8_t, uint16_t>> blocks;  // type, data bytes
  };
  constexpr uint16_t Gates = 20;
  const Seed seeds[] = {
      {"velocity", Meas_Velocity, false, {{0, Gates}}},
      {"echo", Meas_Echo, false, {{1, Gates}}},
      {"iq", Meas_IQ_Acquisition, false, {{29, 4 * Gates}}},
      {"velocity_dealiased", Meas_Velocity, true, {{20, Gates}, {0, Gates}}},
      {"velocity_echo", Meas_Velocity_Echo, false, {{0, Gates}, {1, Gates}}},
      {"zuz3d_echo", Meas_ZUZ_3D_Echo, false, {{1, Gates}, {1, Gates}, {1, Gates}}},
      {"zuz3d_velocity_dealiased", Meas_ZUZ_3D_Velocity, true,
       {{20, Gates}, {0, Gates}, {20, Gates}, {0, Gates}, {20, Gates}, {0, Gates}}},
  };
  // The preview target's own list of kinds, for the first byte.
  constexpr std::int32_t Kinds[] = {0, 1, 2, 29, 30, 31, 32, 33, 36, 40, 41, 42, 43, 50, 60, 61, 62, 63, 7};
  const fs::path dir = fs::temp_directory_path() / "quor_preview_seeds";
  fs::create_directories(dir);
  for (const Seed& s : seeds) {
    Bytes rec(2);
    for (const auto& [type, n] : s.blocks) {
      rec.push_back(static_cast<uint8_t>(n & 0xFF));
      rec.push_back(static_cast<uint8_t>(n >> 8));
      rec.push_back(type);
      for (int i = 0; i < n; ++i) rec.push_back(static_cast<uint8_t>(type + i * 7));
    }
    rec.insert(rec.end(), 2 + Result_Block::Trailer_Bytes, 0);
    const auto L = static_cast<uint16_t>(rec.size());
    rec[0] = rec[L - 2] = static_cast<uint8_t>(L & 0xFF);
    rec[1] = rec[L - 1] = static_cast<uint8_t>(L >> 8);
    rec[L - Result_Block::Trailer_Channel] = 1;

    quor_fuzz::Input input;
    Parameter::Read_Default_Parameters_Fct();
    Q.Measured_Data = s.measured_data;
    Q.Nb_Gates = Gates;
    Q.Aliasing_Ctrl_1 = (Q.Aliasing_Ctrl_1 & ~1) | (s.dealiased ? 1 : 0);
    for (int c = 1; c <= Nb_Channels; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    constexpr int Records = 3;
    if (Uti::Allocate_memory(Records * L) != 0) throw std::runtime_error("no memory for the preview seeds");
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    TBlock_Info& info = Q.Block_Info[1];
    info.Start_Address = p;
    info.No_Start_Profile = 1;
    info.Nb_Profiles = Records;
    for (int i = 0; i < Records; ++i, p += L) std::memcpy(p, rec.data(), L);
    info.End_Address = p - 1;
    Q.Record_Format = 1;
    Q.Last_Used_Directory = dir.string();
    Q.Last_Used_FileName = s.name;
    Disk::Record_Measure();
    const std::size_t kind =
        static_cast<std::size_t>(std::find(std::begin(Kinds), std::end(Kinds), s.measured_data) - std::begin(Kinds));
    Bytes b{static_cast<uint8_t>(kind | (s.dealiased ? 0x80 : 0))};
    const Bytes file = File_Bytes((dir / (std::string(s.name) + ".BDD")).string());
    if (file.empty()) throw std::runtime_error(std::string("no preview seed ") + s.name);
    b.insert(b.end(), file.begin(), file.end());
    Write("file_preview", s.name, b);
  }
  fs::remove_all(dir);
}

// Previous-generation files as the converter reads them: the old header
// (identifier, abstract, comment, signature, old vector, multiplexer arrays,
// TGC) and a few velocity records; single-channel and multiplexed.
void Plen_Seeds() {
  auto Add32 = [](Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  for (const bool Mpx : {false, true}) {
    Bytes b{0};
    const std::string Id = "BINPLENV4.00.1\r\n";
    b.insert(b.end(), Id.begin(), Id.end());
    b.insert(b.end(), 1024, 0);
    const std::string Comment = "previous generation";
    for (int i = 0; i < 476; ++i) b.push_back(i < static_cast<int>(Comment.size()) ? Comment[static_cast<size_t>(i)] : 0);
    const std::string Pld = "PLD0407";
    for (int i = 0; i < 20; ++i) b.push_back(i < 7 ? Pld[static_cast<size_t>(i)] : 0);
    std::vector<std::int32_t> O(256, 0);
    O[1] = 1000; O[2] = 1; O[70] = 4000; O[5] = 20; O[6] = 32; O[9] = 1480; O[10] = 2; O[11] = 500; O[12] = 2000;
    O[20] = 1000; O[27] = 64; O[30] = 8; O[46] = Mpx ? 1 : 0;
    for (std::int32_t v : O) Add32(b, v);
    for (int a = 0; a < 20; ++a)
      for (int c = 1; c <= 10; ++c) {
        static const std::int32_t Values[20] = {1, 10, 1000, 20, 500, 4000, 3, 2000, 0, 0, 0, 4, 8, 32, 2, 0, 8, 0, 0, 0};
        Add32(b, Values[a]);
      }
    b.insert(b.end(), 10240, 40);
    for (int i = 0; i < 4; ++i) {
      const std::uint16_t L = 20 + 16;
      b.push_back(L & 0xFF);
      b.push_back(L >> 8);
      for (int g = 0; g < 20; ++g) b.push_back(static_cast<std::uint8_t>(g * 3 + i));
      Add32(b, 100000 * (i + 1));
      b.insert(b.end(), 4, 0);
      b.push_back(0);
      b.push_back(static_cast<std::uint8_t>(Mpx ? 1 + i % 2 : 1));
      b.push_back(L & 0xFF);
      b.push_back(L >> 8);
      b.insert(b.end(), 2, 0);
    }
    Write("measure_file", Mpx ? "plen_mpx" : "plen_single", b);
  }
}

// Ultrasonic-field files as the writer makes them from a slice memory of
// slices of 0, 1 and 5 couples, with and without a comment, and under a
// version text before 5.00.0; files of the older layout built from their
// documented form (slices out of order, one couple, a count beyond its record).
void Ufd_Seeds() {
  const fs::path dir = fs::temp_directory_path() / "quor_ufd_seeds";
  fs::create_directories(dir);
  for (const bool Comment : {false, true}) {
    quor_fuzz::Input input;
    Parameter::Read_Default_Parameters_Fct();
    Main_Window_Services().Get_Caption = [Comment](const std::string& c) {
      return Comment && c == "Memo_Comments" ? std::string("field at 20 mm") : std::string();
    };
    if (Disk::Reserve_Usf_Memory() != 0) throw std::runtime_error("no memory for the field seeds");
    std::int32_t* p = Q.Ptr_Usf_Base;
    for (const std::int32_t n : {5, 0, 1}) {
      for (int i = 0; i < 16; ++i) *p++ = i == 0 ? 10 * n : i == 1 ? n : i;
      for (int k = 0; k < n; ++k) {
        *p++ = 100 * k;
        *p++ = 1000 - k;
      }
    }
    *p = -1;
    Q.Last_Used_Directory = dir.string();
    Q.Last_Used_FileName = "field";
    Disk::Record_UFD_File();
    Disk::Release_Usf_Memory();
    const Bytes file = File_Bytes((dir / "field.UFD").string());
    Write("ufd_file", Comment ? "comment" : "no_comment", file);
    if (!Comment) {
      Bytes older_version = file;
      std::memcpy(older_version.data() + 8, "4.03.4", 6);
      Write("ufd_file", "version_4", older_version);
    }
  }
  fs::remove_all(dir);
  for (const char* Version : {"4.00.1", "3.02.1"}) {
    Bytes b;
    const std::string Id = std::string("UFD_RYNV") + Version + "\r\n";
    b.insert(b.end(), Id.begin(), Id.end());
    Put32(b, 3);
    b.insert(b.end(), {'o', 'l', 'd'});
    b.insert(b.end(), std::string(Version) == "3.02.1" ? 512 : 1024, 0);
    struct Slice {
      std::int32_t Key, Stated, Held;
    };
    for (const Slice s : {Slice{30, 3, 3}, Slice{10, 1, 1}, Slice{20, 9, 2}, Slice{10, 0, 0}}) {
      Put32(b, 4 + 4 * (16 + 2 * s.Held));
      for (int i = 0; i < 16; ++i) Put32(b, i == 0 ? s.Key : i == 1 ? s.Stated : 100 + i);
      for (int k = 0; k < s.Held; ++k) {
        Put32(b, 50 * k);
        Put32(b, 2048 * k);
      }
    }
    Write("ufd_file", std::string("older_") + Version, b);
  }
}

// Comparison files as the writer makes them: two curves of 100 points and
// eight free slots, and all slots free.
void Cdp_Seeds() {
  const fs::path dir = fs::temp_directory_path() / "quor_cdp_seeds";
  fs::create_directories(dir);
  for (const bool Curves : {true, false}) {
    quor_fuzz::Input input;
    Compare::Clear_CompPro();
    Main_Window_Services().Get_Caption = [](const std::string& c) {
      return c == "Memo_Comments" ? std::string("two flows") : std::string();
    };
    if (Curves)
      for (const int k : {1, 3}) {
        Compare::TCompPro& s = Compare::CompPro[k];
        String_To_Short_String("/data", s.Directory);
        String_To_Short_String("run" + std::to_string(k), s.File_Name);
        String_To_Short_String("run" + std::to_string(k), s.Legende);
        s.From_Block = s.To_Block = 1;
        s.From_Gate = 1;
        s.To_Gate = 100;
        s.No_Channel = 1;
        s.No_Curve = 1;
        s.Data_Type = 1;
        s.Nb_Points = 100;
        s.From_Profile = 1;
        s.To_Profile = 50;
        s.Nb_Profiles_In_Block = 50;
        s.Multiply = 1;
        s.Color_Curve = 0x0000FF * k;
        for (int i = 1; i <= 100; ++i) {
          s.X[i] = 0.75 * i;
          s.Y[i] = 10.0 * k - i;
        }
      }
    Q.Record_Format = 1;
    Q.Last_Used_Directory = dir.string();
    Q.Last_Used_FileName = "set";
    if (Compare::Record_CDP_File() != 0) throw std::runtime_error("cannot write the comparison seed");
    Write("cdp_file", Curves ? "two_curves" : "free", File_Bytes((dir / "set.cdp").string()));
    Compare::Clear_CompPro();
  }
  fs::remove_all(dir);
}

// ---- zuzmd_probes: the built-in catalogue as the program writes it, one
// with a probe of the user's, one with a freed entry; the bytes after a
// catalogue pick the set-up's emitter and receivers and the gates.
void Zuzmd_Probes_Seeds() {
  quor_fuzz::Input input;
  Q.Freq_Emi = 4000;
  MD_Compute::Default_ZUZMD_Probes_File();
  const Bytes built_in = File_Bytes(MD_Compute::Probes_File_Name());
  Write("zuzmd_probes", "built_in", built_in);
  TTR_Data& user = Q.TR_Data[18];
  user = Q.TR_Data[10];
  MD_Compute::Set_Probe_Ref(user, "user 4 MHz");
  user.Diam_Us_Foc = 1.8;
  user.Z_Foc = 20;
  user.NV_Probe = Probe_User;
  Bytes with_user(built_in.size());
  std::memcpy(with_user.data(), Q.TR_Data.data(), with_user.size());
  with_user.insert(with_user.end(), {8, 18, 5});
  Write("zuzmd_probes", "user_entry", with_user);
  Q.TR_Data[18].NV_Probe = Probe_Free;
  Q.TR_Data[9].NV_Probe = Probe_Free;
  Bytes freed(built_in.size());
  std::memcpy(freed.data(), Q.TR_Data.data(), freed.size());
  freed.insert(freed.end(), {9, 10, 5});
  Write("zuzmd_probes", "freed_entry", freed);
}

}  // namespace

// ---- demo_data: short recordings of the tour's recipes (make_demo_data):
// a steady and a pulsating flow, the PRF sweep, the multiplexer's four
// sequences over three channels, and a recording of one profile.
void Demo_Data_Seeds() {
  const fs::path dir = fs::temp_directory_path() / "quor_demo_data_seeds";
  fs::create_directories(dir);
  const struct {
    const char* recipe;
    std::int32_t profiles;
    const char* name;
  } seeds[] = {{"Demo1", 4, "steady"}, {"Demo3", 6, "pulsating"}, {"Demo16", 5, "prf_sweep"},
               {"Demo25", 2, "multiplexer"}, {"Demo9", 1, "one_record"}};
  for (const auto& s : seeds) {
    Demo_Data::Make(s.recipe, dir.string(), s.profiles);
    Write("demo_data", s.name, File_Bytes((dir / (std::string(s.recipe) + ".bdd")).string()));
  }
  fs::remove_all(dir);
}

int main(int argc, char** argv) {
  if (argc < 2 || (argc == 3 && std::string(argv[2]) != "--small") || argc > 3) {
    std::fprintf(stderr, "usage: %s DIR [--small]\n", argv[0]);
    return 2;
  }
  g_dir = argv[1];
  const bool small = argc == 3;
  gui::Application app(argc, argv);
  try {
    if (!small) Cfg_Seeds();
    Para_Seeds();
    Bin_Seeds();
    Bin_Builder_Seeds();
    Dsp_Boot_Seeds();
    Result_Seeds();
    Result_Read_Seeds();
    Jedec_Seeds();
    Pld_Image_Seeds();
    Ispac_Seeds();
    Picture_Seeds();
    Device_Seeds();
    Measure_Seeds();
    Preview_Seeds();
    Plen_Seeds();
    Ufd_Seeds();
    Demo_Data_Seeds();
    // Comparison files are 164 KB each: built, not committed.
    if (!small) Cdp_Seeds();
    Zuzmd_Probes_Seeds();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quor_fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
