#pragma once
// What every fuzz target shares: a program directory of its own, emptied at
// each input; a virtual clock, so that the simulated instrument and the
// stopwatches wait no real time; a cap on the profile-memory reservations, so
// that a large but legal request is refused as the program refuses it
// instead of exhausting the fuzzer's memory; and the global state and every
// seam back at their defaults at each input.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     quor_fuzz::Input input;           // Q, seams, directory, clock, cap
//     ...drive the program's routines...
//     return 0;                         // ~Input releases what they kept
//   }
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/Quor_Const.h"

namespace quor_fuzz {

// The reservations may take this much in all: enough for one block of any
// legal set-up, small enough that reserving it (the memory is committed at
// once) stays a few milliseconds.
constexpr std::int64_t Memory_Cap = 64LL << 20;

// The program's directory of the fuzzer process, with a trailing '/'.
const std::string& Program_Dir();

// Writes a file of the program's directory.
void Write_File(const std::string& name, std::span<const std::uint8_t> bytes);

// One input: on construction Q and every seam are reset, the directory is
// emptied and made the program's (Q.Quor_Dir too), the error log is the
// program's, out-of-range indexes abort, the virtual clock runs and the
// stopwatches of the run exist (as the start-up creates them); on
// destruction the profile memory and the stopwatches left are released and
// the seams put back.
class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
};

// The main loop after the start-up (Run_Applic::GoMesure): reprogramming,
// profile loop and dispatcher, as the program runs them. The user presses
// the simulated trigger whenever it is awaited, and closes the program once
// the profile loop has made Passes passes (each ends with the window's
// message processing) or after 20 s of virtual time. A loop that stopped
// without closing is closed (Ryn_Init::End_And_Close) as well.
void Measure(std::int32_t Passes);

// Reads the input from its start, little-endian; past its end every read
// gives 0.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte();
  std::uint16_t Word();
  std::int32_t Int32();
  // One of n choices (0 .. n - 1).
  std::size_t Choice(std::size_t n) { return n == 0 ? 0 : Byte() % n; }
  std::span<const std::uint8_t> Rest() const { return {data_ + pos_, size_ - pos_}; }
  // The next n bytes (fewer at the end).
  std::span<const std::uint8_t> Take(std::size_t n);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The models the program drives, in the order of the simulation's choice.
constexpr std::int32_t Models[] = {Model_RynC, Model_RynD, Model_RynE};

// The acquisition set-up at the start of a result_block input: an
// instrument of the chosen model with its factory parameters in manual
// mode, the mode and words below, the parameters derived and stored in
// every channel.
struct TResult_Setup {
  std::uint8_t Model = 0;  // index into Models
  std::uint8_t Mode = 0;   // index into Mode_Traits::All_Modes()
  std::uint16_t Nb_Gates = 0;
  std::int32_t Aliasing_Ctrl_1 = 0;
  std::int32_t Mpx_Mode = 0;
  std::uint8_t Sound_Speed_Mode_Fct = 0;
  std::uint8_t Tgc_Mode = 0;
  std::int32_t Trigger_Mode = 0;
  std::uint8_t Pre_Trigger_Nb_Profiles = 0;
  std::uint8_t Channel = 0;  // current channel - 1

  static TResult_Setup Read(Reader& In);
  std::vector<std::uint8_t> Bytes() const;
  // Sets Q up (Q.Simul as found), with a memory of Memory_Profiles records
  // in blocks of Block_Profiles, sizes the user may choose.
  void Apply() const;

  static constexpr std::int32_t Memory_Profiles = 1000;
  static constexpr std::int32_t Block_Profiles = 100;
};

// The USB devices of a device_strings input: a count byte (at most
// Max_Devices are read), then for each device its flags byte, and its serial
// number and description, each a length byte and that many bytes; then the
// choice panel's answer byte.
struct TDevice_List_Input {
  struct TDevice {
    std::uint8_t Flags = 0;
    std::string Serial;
    std::string Description;
  };
  std::vector<TDevice> Devices;
  std::uint8_t Choice = 0;

  static constexpr std::size_t Max_Devices = 8;
  static TDevice_List_Input Read(Reader& In);
  std::vector<std::uint8_t> Bytes() const;
};

// The result reads of a result_reads input: the model, the flags below, the
// byte count of one DSP result (Sharc_Nbytes_To_Read, at most
// Max_Result_Bytes), the byte count a RynC/RynD read asks (0: that one),
// the FIFO's capacity in results and the multiplexer's used channels; then
// what the instrument holds: on a RynC/RynD the other bits of the SX status
// and the results in its FIFO (a count byte, at most Max_Results are read,
// each a u16 length, at most Max_Result_Bytes, and its bytes); on a RynE the
// levels on its low GPIO inputs and the bytes its SPI sends (a u16 length
// and the bytes); last the data count of the emulated DSP's results, which
// it makes from the start at a few milliseconds' rate (0: none).
struct TResult_Read_Input {
  static constexpr std::uint8_t Flag_IQ = 0x01;             // IQ acquisition
  static constexpr std::uint8_t Flag_Sound_Speed = 0x02;    // the sound-speed measure
  static constexpr std::uint8_t Flag_Empty_FiFo = 0x04;     // Clear_FiFo_Flg on entry
  static constexpr std::uint8_t Flag_Trigger_Wait = 0x08;   // trigger mode without pre-trigger profiles
  static constexpr std::uint8_t Flag_Simultaneous = 0x10;   // simultaneous multiplexing
  static constexpr std::uint8_t Flag_Small_Buffer = 0x20;   // a result buffer smaller than the set-up's

  std::uint8_t Model = 0;  // index into Models
  std::uint8_t Flags = 0;
  std::uint16_t Sharc_Nbytes_To_Read = 0;
  std::uint16_t Bytes_Pro_Transfert = 0;
  std::uint8_t Max_Profile_In_FiFo = 0;
  std::uint8_t Mpx_Nb_Used_Channels = 0;
  std::uint8_t Status_Or_Inputs = 0;
  std::vector<std::vector<std::uint8_t>> Results;  // RynC, RynD
  std::vector<std::uint8_t> Spi;                   // RynE
  std::uint16_t Dsp_Data_Bytes = 0;

  static constexpr std::size_t Max_Results = 64;
  static constexpr std::uint16_t Max_Result_Bytes = 1024;
  bool Older() const { return Models[Model % std::size(Models)] < Model_RynE; }
  static TResult_Read_Input Read(Reader& In);
  std::vector<std::uint8_t> Bytes() const;
};

}  // namespace quor_fuzz
