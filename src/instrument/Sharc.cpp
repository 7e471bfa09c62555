/*
 * Starts the measuring programs on the instrument's DSP and writes the tail of a result block. A
 * start builds the parameter table in Q.Para_Sharc_Table from the settings in Q and the channel
 * vectors, then boots a program from Q.Code_Buffer. The ADSP-21262 gets kernel, code and table
 * words in one FIFO frame, or in several through a loader. For the ADSP-21488 the table is first
 * written over the end of the program's stream, which then goes out as MPSSE commands. The table
 * must therefore be complete before the boot begins.
 */
#include "instrument/Sharc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "instrument/Board_Uti.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Sharc_Results.h"
#include "widgets/Nv_Timer.h"

namespace Sharc {

namespace {

// The kernel fills the first 1536 bytes of a program (256 instructions of 6 bytes), so the count
// word follows it directly and the address word comes 4 bytes later.
constexpr int32_t Count_Offset = 1536;    // the code count word of an ADSP-21262 program
constexpr int32_t Address_Offset = 1540;  // its load address word
constexpr int32_t Single_Load_Wait_us = 5'000;
constexpr int32_t Chunk_Wait_us = 10'000;
constexpr int32_t Angle_Scale_Numerator = 128'000'000;
constexpr int32_t Tgc_Words_By_Channel = 512;
constexpr int32_t Tgc_Bytes_By_Channel = Parameter::Nb_Tgc_Bytes_By_Channel;

// Slots of a channel vector that the tables read.
enum TSlot : int32_t {
  // The numbers are positions within one channel's vector; Slot_Of adds them to the start of that
  // vector, so they must agree with the layout of Q.Channels_Para_Fct.
  S_Freq_Emi = 0,
  S_Prf_Periode_us = 5,
  S_Burst_Length = 8,
  S_Indice_First_Gate = 9,
  S_Skip_Gate = 10,
  S_Nb_Gates = 13,
  S_Nprf = 14,
  S_Scale_Angle = 15,
  S_Coeff_IIR = 16,
  S_Nstb = 17,
  S_Sig_Min = 18,
  S_Module_Scale = 21,
  S_FFT_Scale_Pmax = 30,
  S_Measured_Data = 31,
  S_Nb_Profiles_Max_In_Block = 33,
  S_Mpx_Nb_Profiles = 51,
  S_Nb_Tir_FFT = 58,
  S_Window_Gate_FFT = 59,
  S_Nb_Pro_DMA = 60,
  S_Sound_Speed_Dist = 62,
  S_MD_Scale_Angle_Tr1 = 73,
  S_MD_Scale_Angle_Tr2 = 74,
  S_MD_Scale_Angle_Tr3 = 75,
  S_MD_Module_Scale_Tr1 = 76,
  S_MD_Module_Scale_Tr2 = 77,
  S_MD_Module_Scale_Tr3 = 78,
  S_Cursor_On_Gate_1 = 94,
  S_Aliasing_Ctrl_1 = 113,
  S_Div_Freq_Demod = 119,
  S_Div_Freq_AD = 120,
  S_RynE_Mod_Fct1 = 121,
  S_RynE_Tgc_values = 122,
};

// The A/D frequency of the older models' factory clock word (its first
// frequency, 6 MHz), in kHz; the RynE's comes from its safe divider.
constexpr double Safe_Freq_AD_Older_kHz = 6000.0;

// Chooses the DSP family: models from Model_RynE upwards take the ADSP-21488 path, those below it
// the ADSP-21262 path.
bool RynE() { return Q.Ryn_Model >= Model_RynE; }

// A table word: the low 32 bits of a value, as the DSP reads it.
int32_t Word(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The copy allows an offset that is not a multiple of 4. The bytes are taken in the host's order,
// which suits the little-endian image on a little-endian host. The caller must have checked that
// Offset + 4 lies within the code.
uint32_t Code_U32(int64_t Offset) {
  uint32_t v = 0;
  std::memcpy(&v, Q.Code_Buffer.data() + Offset, sizeof v);
  return v;
}

void Put_U32(uint8_t* p, uint32_t v) { Record_Bytes::Wr32(p, v); }

// Channels count from 1, slots from 0: slot 5 of channel 2 is at Nb_Para_Slots + 5. Neither
// argument is checked here.
int32_t Slot_Of(int32_t Channel, int32_t Slot) {
  return Q.Channels_Para_Fct[int64_t{Channel - 1} * Parameter::Nb_Para_Slots + Slot];
}

// ---- Values that divide or feed a logarithm

const Parameter::TSlot_Range* Range_Of(int32_t Slot) {
  for (const Parameter::TSlot_Range& r : Parameter::Slot_Ranges())
    if (r.Slot == Slot) return &r;
  return nullptr;
}

// Value when Ok; otherwise the safe value of its slot, with a log line naming
// the table's routine and the channel whose vector brought it (0: the
// globals).
int32_t Usable(const char* Routine, int32_t Channel, int32_t Slot, int32_t Value, bool Ok) {
  if (Ok) return Value;
  // A slot without a row in Slot_Ranges is replaced by 1 and logged by its number. The table is
  // built in either case; a bad value does not stop the start.
  const Parameter::TSlot_Range* r = Range_Of(Slot);
  const int32_t safe = r != nullptr ? r->Safe : 1;
  const std::string name = r != nullptr ? r->Name : "slot " + std::to_string(Slot);
  const std::string where = Channel > 0 ? "channel " + std::to_string(Channel) + " " : "";
  Info::Err_Log(Err_Para_Unusable_Value, std::string("In ") + Routine + ": " + where + name + " = " +
                                             std::to_string(Value) + " unusable, replaced by " +
                                             std::to_string(safe));
  return safe;
}
int32_t Divisor(const char* Routine, int32_t Channel, int32_t Slot, int32_t Value) {
  // Zero would stop the integer division in Angle_Div, so it is refused along with negative
  // values.
  return Usable(Routine, Channel, Slot, Value, Value > 0);
}
// A module scale: its logarithm needs Value div 256 >= 1.
int32_t Log_Argument(const char* Routine, int32_t Channel, int32_t Slot, int32_t Value) {
  return Usable(Routine, Channel, Slot, Value, Value >= 256);
}

double Freq_AD(const char* Routine) {
  // The comparison also turns away NaN, and isfinite turns away infinity. F0 divides by the
  // result, so it must be positive.
  if (Q.Freq_AD > 0 && std::isfinite(Q.Freq_AD)) return Q.Freq_AD;
  const Parameter::TSlot_Range* div = Range_Of(S_Div_Freq_AD);
  // In kHz: a safe divider of 10 would give 400000 / 20 = 20000.
  const double safe =
      RynE() && div != nullptr ? 400000.0 / (2.0 * div->Safe) : Safe_Freq_AD_Older_kHz;
  Info::Err_Log(Err_Para_Unusable_Value, std::string("In ") + Routine + ": Freq_AD = " + std::to_string(Q.Freq_AD) +
                                             " unusable, replaced by " + std::to_string(safe));
  return safe;
}

// The derived words (their inputs already usable).
int32_t Angle_Div(int32_t Scale_Angle) { return Angle_Scale_Numerator / Scale_Angle; }
// The module scale as a power of two, in single precision.
int32_t L2(int32_t Module_Scale) {
  // The division by 256 is a whole one, so 1024 becomes 4 and gives 2, while 768 becomes 3, whose
  // logarithm 1.58 rounds to 2. Anything below 256 would become 0, which has no logarithm;
  // Log_Argument has to come first.
  const float v = std::log10(static_cast<float>(Module_Scale / 256)) / std::log10(2.0f);
  return Uti::Round<int32_t>(v);
}
// The time of the first gate after the burst, in ns.
int32_t F0(int32_t First_Gate, int32_t Burst_Length, int32_t Freq_Emi, double Fad) {
  // Both frequencies are in kHz, so the quotients are milliseconds and the factor makes them ns.
  // Gate 60 at 6000 kHz is 0.01 ms, a burst of 4 at 4000 kHz lasts 0.001 ms, and the result is
  // 9000. A burst that ends after the first gate gives a negative time.
  return Uti::Round<int32_t>((First_Gate / Fad - static_cast<double>(Burst_Length) / Freq_Emi) * 1'000'000);
}
int32_t Period_ns(int32_t Freq_Emi) { return Uti::Round<int32_t>(1'000'000.0 / Freq_Emi); }
// Four times the emitting frequency, in Hz: 4000 kHz gives 16,000,000. The product is formed in 64
// bits so that a large frequency cannot overflow before Word cuts it.
int32_t Freq_Word(int32_t Freq_Emi) { return Word(int64_t{Freq_Emi} * 4 * 1000); }
int32_t Angle_Code(int32_t Scale_Angle) { return Scale_Angle >= 3140 ? 1 : Scale_Angle >= 1570 ? 2 : 3; }
// The word is kept when bit 0 is set and bits 2 and 3 are clear; bit 1 does not matter. What
// remains is bit 0 and bits 8-15: 0x0503 gives 0x0501, 0x0505 gives 0.
int32_t Aliasing_Word(int32_t Aliasing_Ctrl) { return (Aliasing_Ctrl & 0xD) == 1 ? (Aliasing_Ctrl & 0xFF01) : 0; }
// The PLD's version letter (its fourth character) from "A".
int32_t Pld_Letter() { return int32_t{Q.Pld_Hard_Signature.Pld_Version[3]} - 'A'; }
// Mpx_Mode with the current channel in bits 16-19.
int32_t Mpx_Current() { return Bit_Words::Set_Field(Q.Mpx_Mode, 16, 4, static_cast<uint32_t>(Q.Current_Channel)); }
// True when bit 1 or bit 2 of Mpx_Mode is set. The tables then send Mpx_Mode as it stands, without
// the current channel in it.
bool Mpx_Or_ZUZ() { return (Q.Mpx_Mode & 6) != 0; }
// The DSP word counts tenths of a millisecond: a wait of 25 ms is sent as 250.
int32_t Wait_Word() { return Word(int64_t{Q.Trigger_Wait_ms} * 10); }
// A negative factor is replaced by 1000; zero is passed on as it is.
int32_t Calib_Word() { return Q.RynE_Calib_Factor < 0 ? 1000 : Q.RynE_Calib_Factor; }

bool Channel_Ok(const char* Routine, int32_t Channel) {
  if (Channel >= 1 && Channel <= Nb_Channels) return true;
  Info::Err_Log(Err_Para_Bad_Vector,
                std::string("In ") + Routine + ": Current_Channel " + std::to_string(Channel) + " refused");
  return false;
}

// Zeroing first matters because the builders do not write every entry, and words left by the
// previous program would otherwise be sent with the new ones.
void Clear_Table() { Q.Para_Sharc_Table.Fill(0); }
int32_t& T(int32_t Entry) { return Q.Para_Sharc_Table[Entry]; }

// ---- ADSP-21262 Doppler blocks

struct TFdop_Block {
  // The values that come either from a channel's stored vector or from the set-up in Q;
  // Put_Fdop_Block takes the remaining words from Q itself. Both initialisers are positional and
  // the members share one type, so a change of order here must be made in both, as the compiler
  // would not notice a mismatch.
  int32_t Prf, Freq_Emi, Nb_Gates, First_Gate, Skip, Nstb, Nprf, Scale_Angle, Module_Scale, Sig_Min, Measured_Data,
      Coeff_IIR, Block_Limit, Burst, Wait, Mpx_Nb_Profiles;
};

void Put_Fdop_Block(int32_t Channel, const TFdop_Block& b, double Fad) {
  // Entry 1 holds the word count, so channel 1 fills entries 2 to 25 and channel 3 entries 50 to
  // 73. The order of the words below is the layout the DSP program reads.
  const int32_t e = 2 + 24 * (Channel - 1);
  const int32_t words[24] = {
      b.Prf,
      Uti::Round<int32_t>(Fad),
      Freq_Word(b.Freq_Emi),
      b.Nb_Gates,
      F0(b.First_Gate, b.Burst, b.Freq_Emi, Fad),
      b.Skip,
      b.Nstb,
      b.Nprf,
      Angle_Div(b.Scale_Angle),
      L2(b.Module_Scale),
      b.Sig_Min,
      b.Measured_Data,
      b.Coeff_IIR,
      b.Block_Limit,
      b.Burst,
      Period_ns(b.Freq_Emi),
      Pld_Letter(),
      Q.Trigger_Mode,
      Q.Pre_Trigger_Nb_Profiles,
      b.Wait,
      Mpx_Or_ZUZ() ? Q.Mpx_Mode : Mpx_Current(),
      b.Mpx_Nb_Profiles,
      Aliasing_Word(Q.Aliasing_Ctrl_1),
      0,
  };
  for (int32_t w = 0; w < 24; ++w) T(e + w) = words[w];
}

// ---- ADSP-21488 tables

// Entries 1 to 8.
void Put_21488_Header(int32_t Mpx_Word) {
  T(1) = Mpx_Word;
  T(2) = Q.RynE_DA_values;
  T(3) = Q.RynE_IO_definition;
  T(4) = Q.Trigger_Mode;
  T(5) = Q.Pre_Trigger_Nb_Profiles;
  T(6) = Wait_Word();
  T(7) = Calib_Word();
  T(8) = 0;
}

// The 512 words of a channel's TGC from entry First: word m packs bytes 4m
// to 4m + 3, the first in the low bits.
void Put_Tgc(int32_t First, int32_t Channel) {
  // Channels count from 1 here too; channel 1 starts at the first byte of Q.Channels_Tgc.
  const uint8_t* tgc = Q.Channels_Tgc.data() + int64_t{Channel - 1} * Tgc_Bytes_By_Channel;
  for (int32_t m = 0; m < Tgc_Words_By_Channel; ++m) T(First + m) = Word(Record_Bytes::Rd32(tgc + 4 * m));
}

// What one group of four per-channel words holds.
enum class TGroup { Slot, Alias, Angle_Div, L2, Angle_Code };
struct TGroup_Def {
  TGroup Kind;
  int32_t Slot;
};
// The position in this list is the position in the table: group g fills entries 9 + 4g to 12 + 4g,
// so the last one ends at entry 104, just before the TGC words at 105. A further group would run
// into them.
constexpr std::array<TGroup_Def, 24> Groups = {{
    {TGroup::Slot, S_Div_Freq_AD},       {TGroup::Slot, S_RynE_Mod_Fct1},   {TGroup::Slot, S_RynE_Tgc_values},
    {TGroup::Alias, S_Aliasing_Ctrl_1},  {TGroup::Slot, S_Div_Freq_Demod},  {TGroup::Slot, S_Prf_Periode_us},
    {TGroup::Slot, S_Nstb},              {TGroup::Slot, S_Nprf},            {TGroup::Slot, S_Skip_Gate},
    {TGroup::Angle_Div, S_Scale_Angle},  {TGroup::L2, S_Module_Scale},      {TGroup::Slot, S_Sig_Min},
    {TGroup::Slot, S_Nb_Gates},          {TGroup::Slot, S_Indice_First_Gate}, {TGroup::Slot, S_Burst_Length},
    {TGroup::Slot, S_Measured_Data},     {TGroup::Slot, S_Coeff_IIR},       {TGroup::Slot, S_Mpx_Nb_Profiles},
    {TGroup::Slot, S_Nb_Tir_FFT},        {TGroup::Slot, S_Cursor_On_Gate_1}, {TGroup::Slot, S_Window_Gate_FFT},
    {TGroup::Slot, S_FFT_Scale_Pmax},    {TGroup::Angle_Code, S_Scale_Angle}, {TGroup::Slot, S_Nb_Pro_DMA},
}};
// Positions in Groups that the ZUZ table fills differently. They must move with the list when a
// group is inserted or removed.
constexpr int32_t Group_Angle_Div = 9;
constexpr int32_t Group_L2 = 10;
constexpr int32_t Group_First_Gate = 13;

// Vector is the channel whose vector is read, which need not be the column being filled: the ZUZ
// table reads one vector for its four columns. Plain slots go through unchanged, while those that
// divide or feed a logarithm are checked first.
int32_t Group_Value(const char* Routine, const TGroup_Def& g, int32_t Vector) {
  const int32_t v = Slot_Of(Vector, g.Slot);
  switch (g.Kind) {
    case TGroup::Slot: return v;
    case TGroup::Alias: return Aliasing_Word(v);
    case TGroup::Angle_Div: return Angle_Div(Divisor(Routine, Vector, g.Slot, v));
    case TGroup::L2: return L2(Log_Argument(Routine, Vector, g.Slot, v));
    case TGroup::Angle_Code: return Angle_Code(Divisor(Routine, Vector, g.Slot, v));
  }
  return v;
}

// ---- Boot helpers

void Hold_Dsp() {
  // Sets bit 0 of port A, which Release_Dsp clears. Q.SX_Port_A remembers the port's other bits,
  // since the whole byte is written each time.
  Q.SX_Port_A |= 1;
  Board_Uti::Write_SX_Port('A', Q.SX_Port_A, false);
}
void Release_Dsp() {
  Q.SX_Port_A &= static_cast<uint8_t>(~1u);
  Board_Uti::Write_SX_Port('A', Q.SX_Port_A, false);
}
void Wait_us(TNv_Timer_V2* In_Q, int32_t us) { Board_Uti::Timer(In_Q).wait(static_cast<uint32_t>(us), false, nullptr); }

// Logs under the code for a bad image file. The loaders stop after it and send nothing of the
// refused program.
int32_t Refuse(const std::string& Text) { return Info::Err_Log(Err_Bin_File, "In " + Text); }

// An ADSP-21262 program at Ofs within the code read: its code count C.
bool Program_21262_Ok(int32_t Ofs, int64_t& C) {
  // The length is held within the buffer, so a wrong Code_Buffer_Length cannot lead to a read
  // beyond it. The sums are made in 64 bits so that a large offset cannot wrap round and pass.
  const int64_t length = std::clamp<int64_t>(Q.Code_Buffer_Length, 0, Code_Buffer_Size);
  if (Ofs < 0 || int64_t{Ofs} + Program_Header_Bytes > length) {
    Refuse("Load_Sharc_And_Execute: no program at offset " + std::to_string(Ofs) + " of " + std::to_string(length) +
           " code bytes");
    return false;
  }
  // Read once the header is known to lie within the code. The count occupies the low two bytes of
  // its word.
  C = Code_U32(int64_t{Ofs} + Count_Offset) & 0xFFFF;
  if (int64_t{Ofs} + Program_Header_Bytes + C > length) {
    Refuse("Load_Sharc_And_Execute: the program at offset " + std::to_string(Ofs) + " runs past the code (" +
           std::to_string(C) + " bytes)");
    return false;
  }
  return true;
}

// The frame from the safe-locked loader's kernel on, and its byte count.
bool Locked_Frame_Ok(int32_t& Bytes) {
  const auto& f = Q.USB_Buffer_Locked_Pg;
  // The length is little-endian and leaves out the 3 header bytes: 0x08, 0x06 means 1544. It must
  // cover at least a program header, and the whole frame must fit one FIFO load.
  Bytes = f[1] | (f[2] << 8);
  if (f[0] == 5 && Bytes >= Program_Header_Bytes && Bytes + 3 <= Fifo_Load_Bytes) return true;
  Refuse("Load_Sharc_And_Execute: no safe-locked frame for a chunked boot");
  return false;
}

// Kernel, count, address, the code bytes from Code_Offset; Param_Words after
// them. The bytes after the 3-byte header of Q.USB_Bytes_Buffer; returns the
// frame's length, header included.
int32_t Fill_Frame(const uint8_t* Kernel, int64_t Code_Start, int64_t Code_Offset, int64_t Bytes, uint32_t Address,
                   std::span<const int32_t> Param_Words) {
  // The first 3 bytes are left for the frame's header, which is not written here. Nothing is
  // checked either: the caller makes sure that the frame fits and that the bytes copied lie within
  // the program.
  uint8_t* p = Q.USB_Bytes_Buffer.data() + 3;
  std::memcpy(p, Kernel, Kernel_Bytes);
  p += Kernel_Bytes;
  Put_U32(p, static_cast<uint32_t>(Bytes));
  Put_U32(p + 4, Address);
  p += 8;
  std::memcpy(p, Q.Code_Buffer.data() + Code_Start + Code_Offset, static_cast<std::size_t>(Bytes));
  p += Bytes;
  for (int32_t w : Param_Words) {
    Put_U32(p, static_cast<uint32_t>(w));
    p += 4;
  }
  return static_cast<int32_t>(p - Q.USB_Bytes_Buffer.data());
}

// An ADSP-21488 program at Ofs within the code read: its stream length L.
bool Program_21488_Ok(int32_t Ofs, int64_t& L) {
  const int64_t length = std::clamp<int64_t>(Q.Code_Buffer_Length, 0, Code_Buffer_Size);
  if (Ofs < 0 || int64_t{Ofs} + 4 > length) {
    Refuse("Load_ADSP21488_And_Execute: no program at offset " + std::to_string(Ofs) + " of " +
           std::to_string(length) + " code bytes");
    return false;
  }
  // L holds the unsigned word in 64 bits. A length of 0xFFFFFFFF stays larger than the code and is
  // refused, where a 32-bit sum would wrap to a small number.
  L = Code_U32(Ofs);
  if (L == 0 || int64_t{Ofs} + 4 + L > length) {
    Refuse("Load_ADSP21488_And_Execute: the stream at offset " + std::to_string(Ofs) + " (" + std::to_string(L) +
           " bytes) does not lie within the code");
    return false;
  }
  return true;
}

// Writes the table's first Words words over the parameter area of an
// ADSP-21488 program: the last 4 x Words bytes of its stream, behind the
// MPSSE header [0x19, (4 x Words - 1) low, high].
bool Write_Para_Area(int32_t Program, int32_t Words, const char* Routine) {
  const int32_t ofs = Q.Sharc_Ofs_Pgm[Program];
  int64_t L = 0;
  if (!Program_21488_Ok(ofs, L)) return false;
  const int64_t area_bytes = int64_t{Words} * 4;
  // The stream starts 4 bytes after the program's offset, behind its length, and the parameter
  // area is its last block.
  const int64_t area = int64_t{ofs} + 4 + L - area_bytes;
  const uint32_t count = static_cast<uint32_t>(area_bytes - 1);
  // For 100 words the area has 400 bytes and the header must read 0x19, 0x8F, 0x01 (399). A
  // different word count in the image fails here, before any code is overwritten. The length test
  // comes first so that the header bytes looked at belong to this stream.
  if (L < area_bytes + 3 || Q.Code_Buffer[area - 3] != 0x19 || Q.Code_Buffer[area - 2] != (count & 0xFF) ||
      Q.Code_Buffer[area - 1] != ((count >> 8) & 0xFF)) {
    Refuse(std::string(Routine) + ": program " + std::to_string(Program) + " has no parameter area of " +
           std::to_string(Words) + " words");
    return false;
  }
  // The words are written into Q.Code_Buffer itself and stay there until the next start of the
  // same program replaces them.
  for (int32_t i = 0; i < Words; ++i)
    Put_U32(Q.Code_Buffer.data() + area + 4 * i, static_cast<uint32_t>(Q.Para_Sharc_Table[1 + i]));
  return true;
}

void Boot_21488(int32_t Program, int32_t Words, const char* Routine) {
  // When the area does not match, nothing is sent and the DSP is left as it was.
  if (Write_Para_Area(Program, Words, Routine)) Load_ADSP21488_And_Execute(Q.Sharc_Ofs_Pgm[Program]);
}

void Boot_21262(int32_t Program) {
  // The whole table is handed over; its first word tells the loader how many of the others to
  // send.
  Load_Sharc_And_Execute(Q.Sharc_Ofs_Pgm[Program],
                         std::span<const int32_t>(Q.Para_Sharc_Table.data(), Q.Para_Sharc_Table.size()));
}

void Gpio_Low(uint8_t Value) {
  // The MPSSE command that sets the low eight pins: the levels, then the directions. 0x1B makes
  // pins 0, 1, 3 and 4 outputs; pin 3 is the chip select and pin 4 the reset.
  const std::array<uint8_t, 3> command = {0x80, Value, 0x1B};
  FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, command.data(), static_cast<int32_t>(command.size()));
}

}  // namespace

// ---- Boot

void Load_Sharc_And_Execute(int32_t Ofs_Pgm, std::span<const int32_t> Para_Table) {
  if (Q.Simul) return;
  Forget_Result_Timing();
  int64_t C = 0;
  if (!Program_21262_Ok(Ofs_Pgm, C)) return;
  // The first word counts those that follow it, so a table of 3 words may announce 2 at most.
  const int64_t n = Para_Table.empty() ? 0 : Para_Table[0];
  if (n < 0 || n > static_cast<int64_t>(Para_Table.size()) - 1) {
    Refuse("Load_Sharc_And_Execute: " + std::to_string(n) + " parameter words");
    return;
  }
  const std::span<const int32_t> words = Para_Table.subspan(1, static_cast<std::size_t>(n));
  const uint8_t* kernel = Q.Code_Buffer.data() + Ofs_Pgm;
  const int64_t code = int64_t{Ofs_Pgm} + Program_Header_Bytes;

  // The frame is the 3-byte header, the program header, C bytes of code and 4 bytes for each
  // parameter word. If that fits one load, no loader is needed.
  if (C + Program_Header_Bytes + 4 * n + 3 <= Fifo_Load_Bytes) {
    Board_Uti::Load_Code_In_FiFo(Fill_Frame(kernel, code, 0, C, Load_Address, words));
    Release_Dsp();
    Wait_us(Q.Waiting_Timer, Single_Load_Wait_us);
    return;
  }

  // Through the safe-locked loader: it takes the code in chunks from the end
  // down, each behind its kernel; the program's own kernel comes with the
  // last chunk and starts it.
  const int64_t k = std::max<int64_t>(1, C / Chunk_Bytes + (C % Chunk_Bytes != 0 ? 1 : 0));
  const int64_t last_bytes = C - (k - 1) * Chunk_Bytes;
  int32_t locked_bytes = 0;
  // This check and the next come before the board is reset, so a refusal does not leave a
  // half-loaded program.
  if (!Locked_Frame_Ok(locked_bytes)) return;
  if (last_bytes + Program_Header_Bytes + 4 * n + 3 > Fifo_Load_Bytes) {
    Refuse("Load_Sharc_And_Execute: " + std::to_string(n) + " parameter words do not fit the last chunk");
    return;
  }
  // The loader's kernel follows the 3-byte header of its frame and is sent again in front of each
  // chunk but the last.
  const uint8_t* locked_kernel = Q.USB_Buffer_Locked_Pg.data() + 3;
  Board_Uti::Reset_Proc_Board();
  // This frame already carries its own header, hence the direct write of the count plus 3.
  Board_Uti::USB_Write(Q.USB_Buffer_Locked_Pg.data(), locked_bytes + 3);
  Board_Uti::Read_Reply(1);  // the loader's ack tells nothing more
  Release_Dsp();
  Wait_us(Q.USB_Timer, Chunk_Wait_us);
  Hold_Dsp();
  for (int64_t j = 1; j <= k; ++j) {
    const bool last = j == k;
    const int64_t offset = last ? 0 : C - j * Chunk_Bytes;
    const int64_t bytes = last ? last_bytes : Chunk_Bytes;
    // Addresses count 32-bit words: a chunk at byte offset 3000 goes to Load_Address + 750.
    const auto address = static_cast<uint32_t>(Load_Address + offset / 4);
    Board_Uti::Load_Code_In_FiFo(Fill_Frame(last ? kernel : locked_kernel, code, offset, bytes, address,
                                            last ? words : std::span<const int32_t>()));
    Release_Dsp();
    // After the last chunk the DSP stays released, since the program's own kernel is now starting
    // it. After the others it is held again before the next frame is loaded.
    if (last) break;
    Wait_us(Q.USB_Timer, Chunk_Wait_us);
    Hold_Dsp();
  }
}

int32_t Load_ADSP21488_And_Execute(int32_t Ofs_Pgm) {
  if (Q.Simul) return 0;
  Forget_Result_Timing();
  int64_t L = 0;
  // The stream is checked before the first pin moves, so a refused program does not reset the DSP.
  if (!Program_21488_Ok(Ofs_Pgm, L)) return Err_Bin_File;
  Gpio_Low(0x09);  // reset low, chip select high
  Wait_us(Q.Waiting_Timer, 1000);
  Gpio_Low(0x19);  // reset released
  Wait_us(Q.Waiting_Timer, 1000);
  // Clears pin 3 and leaves the reset pin high. The chip select must stay low for the whole stream
  // and goes high again after it.
  Gpio_Low(0x11);  // chip select low
  // The 4-byte length in front is for the host and is skipped; the rest is already in the form of
  // MPSSE commands.
  FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, Q.Code_Buffer.data() + Ofs_Pgm + 4, static_cast<int32_t>(L));
  Gpio_Low(0x19);  // chip select high
  Wait_us(Q.Waiting_Timer, 2000);
  return 0;
}

// ---- Program starts

void Run_Sharc_Fixe_DDS(int32_t DDS_Frequency) {
  // This program exists for the ADSP-21262 alone, so the RynE does nothing here.
  if (Q.Simul || RynE()) return;
  Hold_Dsp();
  Clear_Table();
  // Two words follow: the frequency and a zero.
  T(1) = 2;
  T(2) = DDS_Frequency;
  T(3) = 0;
  Boot_21262(Pgm_Fixe_Dds_Freq);
}

namespace {

// A measuring program of each DSP family: its table, its program, and on the
// RynE the words of its parameter area.
struct TMeasuring_Program {
  // The builders take no arguments because they read Q and write Q.Para_Sharc_Table. Words_21488
  // must equal the size of the parameter area built into the program, or Write_Para_Area refuses
  // it.
  void (*Table_21262)();
  int32_t Program_21262;
  void (*Table_21488)();
  int32_t Program_21488;
  int32_t Words_21488;
  const char* Routine;
};

// Builds the program's table, then boots it on the DSP of the model in use.
void Start_Program(const TMeasuring_Program& P) {
  if (Q.Simul) return;
  // No Hold_Dsp on this path: Load_ADSP21488_And_Execute drives the reset pin itself.
  if (RynE()) {
    P.Table_21488();
    Boot_21488(P.Program_21488, P.Words_21488, P.Routine);
    return;
  }
  Hold_Dsp();
  P.Table_21262();
  Boot_21262(P.Program_21262);
}

}  // namespace

void Run_Sharc_Fdop() {
  Start_Program({Sharc21262_Make_Para_Sharc_Table, Pgm_Mes_Fdop, Sharc21488_Make_Para_Sharc_Table,
                 Pgm21488_Mes_Fdop, Fdop_Words_21488, "Run_Sharc_Fdop"});
}

void Run_Sharc_Gate_FFT() {
  // On the RynE this uses the same table as the Doppler program, whose groups already include the
  // FFT slots.
  Start_Program({Sharc21262_Make_Para_Gate_FFT, Pgm_Gate_Fft, Sharc21488_Make_Para_Sharc_Table,
                 Pgm21488_Gate_Fft, Fdop_Words_21488, "Run_Sharc_Gate_FFT"});
}

void Run_Sharc_Fdop_MD() {
  Start_Program({Sharc21262_Make_Para_Fdop_MD, Pgm_Mes_Fdop_Md, Sharc21488_ZUZ_MD_Make_Para_Sharc_Table,
                 Pgm21488_Mes_Fdop_Md, Fdop_Words_21488, "Run_Sharc_Fdop_MD"});
}

void Run_Sharc_Sound_Speed() {
  Start_Program({Sharc21262_Make_Para_Sound_Speed, Pgm_Mes_Vitson, Sharc21488_Make_Para_Sharc_Table_Mes_Sound,
                 Pgm21488_Mes_Vson, Sound_Words_21488, "Run_Sharc_Sound_Speed"});
}

// ---- Parameter tables

void Sharc21262_Make_Para_Sharc_Table() {
  constexpr const char* R = "Sharc21262_Make_Para_Sharc_Table";
  Clear_Table();
  T(1) = Fdop_Words_21262;
  const double fad = Freq_AD(R);
  // Each channel gets a block from its stored vector, whatever the mode, so that a multiplexed
  // measurement finds them ready.
  for (int32_t c = 1; c <= Nb_Channels; ++c) {
    auto P = [c](int32_t slot) { return Slot_Of(c, slot); };
    const TFdop_Block b = {
        P(S_Prf_Periode_us), Divisor(R, c, S_Freq_Emi, P(S_Freq_Emi)),
        P(S_Nb_Gates), P(S_Indice_First_Gate),
        P(S_Skip_Gate), P(S_Nstb),
        P(S_Nprf), Divisor(R, c, S_Scale_Angle, P(S_Scale_Angle)),
        Log_Argument(R, c, S_Module_Scale, P(S_Module_Scale)), P(S_Sig_Min),
        P(S_Measured_Data), P(S_Coeff_IIR),
        P(S_Nb_Profiles_Max_In_Block), P(S_Burst_Length),
        Q.Trigger_Wait_ms, P(S_Mpx_Nb_Profiles),
    };
    Put_Fdop_Block(c, b, fad);
  }
  // A single channel measures with the set-up in force, which the stored
  // vector may not hold yet.
  if (Mpx_Or_ZUZ() || !Channel_Ok(R, Q.Current_Channel)) return;
  // Overwrites the block that the loop made for this channel. Channel 0 in the checks marks the
  // values as coming from Q in the log. With a current channel out of range the stored vectors
  // stand.
  const TFdop_Block b = {
      Q.Prf_Periode_us,   Divisor(R, 0, S_Freq_Emi, Q.Freq_Emi),
      Q.Nb_Gates,         Q.Indice_First_Gate,
      Q.Skip_Gate,        Q.Nstb,
      Q.Nprf,             Divisor(R, 0, S_Scale_Angle, Q.Scale_Angle),
      Log_Argument(R, 0, S_Module_Scale, Q.Module_Scale), Q.Sig_Min,
      Q.Measured_Data,    Q.Coeff_IIR,
      Q.Max_Profile_In_FiFo, Q.Burst_Length,
      Wait_Word(),        Q.Mpx_Nb_Profiles,
  };
  Put_Fdop_Block(Q.Current_Channel, b, fad);
}

void Sharc21262_Make_Para_Gate_FFT() {
  constexpr const char* R = "Sharc21262_Make_Para_Gate_FFT";
  Clear_Table();
  const double fad = Freq_AD(R);
  const int32_t f = Divisor(R, 0, S_Freq_Emi, Q.Freq_Emi);
  // Checked once and used for both the divided scale and its code, so a bad value is logged a
  // single time.
  const int32_t angle = Divisor(R, 0, S_Scale_Angle, Q.Scale_Angle);
  // The first 21 words follow the order of a Doppler block, except that Nb_Tir_FFT takes the place
  // of Nprf. Elements not listed are zero, and they are sent too, as entry 1 announces the full
  // size.
  const int32_t words[Table_Words_21262] = {
      Q.Prf_Periode_us,
      Uti::Round<int32_t>(fad),
      Freq_Word(f),
      Q.Nb_Gates,
      F0(Q.Indice_First_Gate, Q.Burst_Length, f, fad),
      Q.Skip_Gate,
      Q.Nstb,
      Q.Nb_Tir_FFT,
      Angle_Div(angle),
      L2(Log_Argument(R, 0, S_Module_Scale, Q.Module_Scale)),
      Q.Sig_Min,
      Q.Measured_Data,
      Q.Coeff_IIR,
      Q.Max_Profile_In_FiFo,
      Q.Burst_Length,
      Period_ns(f),
      Pld_Letter(),
      Q.Trigger_Mode,
      Q.Pre_Trigger_Nb_Profiles,
      Wait_Word(),
      Mpx_Current(),
      Q.Cursor_On_Gate[1],
      Q.Window_Gate_FFT,
      Q.FFT_Scale_Pmax,
      Angle_Code(angle),
  };
  T(1) = Table_Words_21262;
  for (int32_t w = 0; w < Table_Words_21262; ++w) T(2 + w) = words[w];
}

void Sharc21262_Make_Para_Fdop_MD() {
  constexpr const char* R = "Sharc21262_Make_Para_Fdop_MD";
  Clear_Table();
  const double fad = Freq_AD(R);
  const int32_t f = Divisor(R, 0, S_Freq_Emi, Q.Freq_Emi);
  // The fifth word, the first gate's time in the other layouts, is 0 here; the times for Tr1 to
  // Tr3 are words 26 to 28. Angle and module scales likewise come in threes.
  const int32_t words[Table_Words_21262] = {
      Q.Prf_Periode_us,
      Uti::Round<int32_t>(fad),
      Freq_Word(f),
      Q.Nb_Gates,
      0,
      Q.Skip_Gate,
      Q.Nstb,
      Q.Nprf,
      Angle_Div(Divisor(R, 0, S_MD_Scale_Angle_Tr1, Q.MD_Scale_Angle_Tr1)),
      Angle_Div(Divisor(R, 0, S_MD_Scale_Angle_Tr2, Q.MD_Scale_Angle_Tr2)),
      Angle_Div(Divisor(R, 0, S_MD_Scale_Angle_Tr3, Q.MD_Scale_Angle_Tr3)),
      L2(Log_Argument(R, 0, S_MD_Module_Scale_Tr1, Q.MD_Module_Scale_Tr1)),
      L2(Log_Argument(R, 0, S_MD_Module_Scale_Tr2, Q.MD_Module_Scale_Tr2)),
      L2(Log_Argument(R, 0, S_MD_Module_Scale_Tr3, Q.MD_Module_Scale_Tr3)),
      Q.Sig_Min,
      Q.Measured_Data,
      Q.Coeff_IIR,
      Q.Max_Profile_In_FiFo,
      Q.Burst_Length,
      Period_ns(f),
      Pld_Letter(),
      Q.Trigger_Mode,
      Q.Pre_Trigger_Nb_Profiles,
      Wait_Word(),
      Q.Mpx_Mode,
      F0(Q.MD_Indice_First_Gate_Tr1, Q.Burst_Length, f, fad),
      F0(Q.MD_Indice_First_Gate_Tr2, Q.Burst_Length, f, fad),
      F0(Q.MD_Indice_First_Gate_Tr3, Q.Burst_Length, f, fad),
      Aliasing_Word(Q.Aliasing_Ctrl_1),
  };
  T(1) = Table_Words_21262;
  for (int32_t w = 0; w < Table_Words_21262; ++w) T(2 + w) = words[w];
}

void Sharc21262_Make_Para_Sound_Speed() {
  constexpr const char* R = "Sharc21262_Make_Para_Sound_Speed";
  Clear_Table();
  const double fad = Freq_AD(R);
  const int32_t f = Divisor(R, 0, S_Freq_Emi, Q.Freq_Emi);
  // Modes 0 and 1 are the same to the DSP and both become 1; 2 stays 2 and anything else becomes
  // 0.
  const int32_t mode = Q.Sound_Speed_Mode_Fct == 0 || Q.Sound_Speed_Mode_Fct == 1 ? 1
                       : Q.Sound_Speed_Mode_Fct == 2                               ? 2
                                                                                   : 0;
  const int32_t words[Table_Words_21262] = {
      Q.Prf_Periode_us,
      Uti::Round<int32_t>(fad),
      Freq_Word(f),
      Q.Sound_Speed_Dist / 10,
      Q.Nb_Gates,
      F0(Q.Indice_First_Gate, Q.Burst_Length, f, fad),
      Q.Burst_Length,
      Q.Skip_Gate,
      Pld_Letter(),
      mode,
      Q.Trigger_Mode,
      Q.Sound_Speed_Nb_Tours,
      Q.Sound_Speed_Nb_Phases_Incr,
      Q.Sound_Speed,
      Q.Sound_Speed_Fact_Amplitude,
      Bit_Words::Test_Bit(Q.QUOR_Fct_Mode, 0) ? 1 : 0,
  };
  T(1) = Table_Words_21262;
  for (int32_t w = 0; w < Table_Words_21262; ++w) T(2 + w) = words[w];
}

void Sharc21488_Make_Para_Sharc_Table() {
  constexpr const char* R = "Sharc21488_Make_Para_Sharc_Table";
  Clear_Table();
  // The header carries the current channel when neither mode bit is set. The groups below come
  // from the stored vectors, not from the set-up in Q.
  Put_21488_Header(Mpx_Or_ZUZ() ? Q.Mpx_Mode : Mpx_Current());
  for (int32_t g = 0; g < static_cast<int32_t>(Groups.size()); ++g)
    for (int32_t c = 1; c <= Nb_Channels_RynE; ++c) T(9 + 4 * g + c - 1) = Group_Value(R, Groups[g], c);
  // Channel 1 fills entries 105 to 616 and channel 4 ends at 2152.
  for (int32_t c = 1; c <= Nb_Channels_RynE; ++c) Put_Tgc(105 + Tgc_Words_By_Channel * (c - 1), c);
}

void Sharc21488_ZUZ_MD_Make_Para_Sharc_Table() {
  constexpr const char* R = "Sharc21488_ZUZ_MD_Make_Para_Sharc_Table";
  // The four columns stand for Tr1, Tr2, Tr3 and a fourth that repeats the scales of Tr1 with
  // first gate 1.
  constexpr std::array<int32_t, 4> Angle_Slots = {S_MD_Scale_Angle_Tr1, S_MD_Scale_Angle_Tr2, S_MD_Scale_Angle_Tr3,
                                                  S_MD_Scale_Angle_Tr1};
  constexpr std::array<int32_t, 4> Module_Slots = {S_MD_Module_Scale_Tr1, S_MD_Module_Scale_Tr2,
                                                   S_MD_Module_Scale_Tr3, S_MD_Module_Scale_Tr1};
  const std::array<int32_t, 4> first_gates = {Q.MD_Indice_First_Gate_Tr1, Q.MD_Indice_First_Gate_Tr2,
                                              Q.MD_Indice_First_Gate_Tr3, 1};
  Clear_Table();
  Put_21488_Header(Q.Mpx_Mode);
  // The parameters come from this one channel's vector in all four columns, apart from the first
  // gates, which come from Q. The TGC words at the end are still taken from each channel's own
  // curve.
  const int32_t v = ZUZ_MD_Channel;
  for (int32_t g = 0; g < static_cast<int32_t>(Groups.size()); ++g) {
    for (int32_t c = 1; c <= Nb_Channels_RynE; ++c) {
      int32_t& e = T(9 + 4 * g + c - 1);
      const auto i = static_cast<std::size_t>(c - 1);
      if (g == Group_Angle_Div)
        e = Group_Value(R, {TGroup::Angle_Div, Angle_Slots[i]}, v);
      else if (g == Group_L2)
        e = Group_Value(R, {TGroup::L2, Module_Slots[i]}, v);
      else if (g == Group_First_Gate)
        e = first_gates[i];
      else
        e = Group_Value(R, Groups[static_cast<std::size_t>(g)], v);
    }
  }
  for (int32_t c = 1; c <= Nb_Channels_RynE; ++c) Put_Tgc(105 + Tgc_Words_By_Channel * (c - 1), c);
}

void Sharc21488_Make_Para_Sharc_Table_Mes_Sound() {
  constexpr const char* R = "Sharc21488_Make_Para_Sharc_Table_Mes_Sound";
  Clear_Table();
  // A refused channel falls back to channel 1, so the reads below stay within the vectors.
  const int32_t c = Channel_Ok(R, Q.Current_Channel) ? Q.Current_Channel : 1;
  auto P = [c](int32_t slot) { return Slot_Of(c, slot); };
  // The header must be written first, because entries 1 and 8 are then replaced by the channel and
  // the mode.
  Put_21488_Header(0);
  T(1) = c;
  T(8) = Q.Sound_Speed_Mode_Fct;
  const int32_t words[] = {
      P(S_Div_Freq_AD),
      P(S_RynE_Mod_Fct1),
      P(S_RynE_Tgc_values),
      P(S_Div_Freq_Demod),
      P(S_Prf_Periode_us),
      P(S_Nstb),
      P(S_Nprf),
      P(S_Skip_Gate),
      L2(Log_Argument(R, c, S_Module_Scale, P(S_Module_Scale))),
      P(S_Sig_Min),
      P(S_Nb_Gates),
      P(S_Indice_First_Gate),
      Q.Indice_First_Gate_Min,
      P(S_Burst_Length),
      P(S_Measured_Data),
      P(S_Coeff_IIR),
      P(S_Sound_Speed_Dist),
      P(S_Nb_Pro_DMA),
      Main_Window_Services().Measure_Cursor_Gate(1),
      Q.Retard_analog_ns,
  };
  // The 20 words fill entries 9 to 28; 29 to 32 keep the zeros of Clear_Table, and the channel's
  // TGC starts at 33.
  for (int32_t w = 0; w < static_cast<int32_t>(std::size(words)); ++w) T(9 + w) = words[w];
  Put_Tgc(33, c);
}

// ---- Results

uint8_t* Write_Result_End(uint8_t* p, int64_t Data_Bytes, uint32_t Time_Stamp, uint8_t Status,
                          int32_t Ryn_Model, bool& Pad) {
  // The older models' block has an even length: 5 data bytes, 1 pad byte, 4 of time stamp, the
  // skipped byte and the status make 12. For the others the same data make 10 bytes, without pad
  // or skipped byte. The caller needs room for up to 7 bytes at p.
  const bool older = Result_Block::Older_Model(Ryn_Model);
  Pad = older && Data_Bytes % 2 != 0;
  if (Pad) *p++ = 0;
  Record_Bytes::Wr32(p, Time_Stamp);
  p += 4;
  if (older) *p++ = 1;  // the byte the host skips
  *p++ = Status;
  // One past the status byte, so the caller can take the block's length from it.
  return p;
}

}  // namespace Sharc
