#pragma once
// The mode bit words of the global state (Mpx_Mode, Trigger_Mode,
// Aliasing_Ctrl_1/2, Display_Mode, QUOR_Fct_Mode). They are stored as signed
// 32-bit integers, as they travel in the parameter vectors and files; every
// shift and mask here is done on the unsigned value, so bit 31 is an ordinary
// bit and nothing shifts into the sign.
#include <cassert>
#include <cstdint>

namespace Bit_Words {

constexpr uint32_t Field_Mask(int Width) {
  assert(Width >= 1 && Width <= 32);
  return Width == 32 ? 0xFFFFFFFFu : (1u << Width) - 1u;
}

constexpr bool Test_Bit(int32_t Word, int Bit) {
  assert(Bit >= 0 && Bit < 32);
  return ((static_cast<uint32_t>(Word) >> Bit) & 1u) != 0;
}

constexpr int32_t Set_Bit(int32_t Word, int Bit) {
  assert(Bit >= 0 && Bit < 32);
  return static_cast<int32_t>(static_cast<uint32_t>(Word) | (1u << Bit));
}

constexpr int32_t Clear_Bit(int32_t Word, int Bit) {
  assert(Bit >= 0 && Bit < 32);
  return static_cast<int32_t>(static_cast<uint32_t>(Word) & ~(1u << Bit));
}

constexpr int32_t Put_Bit(int32_t Word, int Bit, bool On) {
  return On ? Set_Bit(Word, Bit) : Clear_Bit(Word, Bit);
}

// The Width bits starting at bit Bit, as an unsigned number.
constexpr uint32_t Get_Field(int32_t Word, int Bit, int Width) {
  assert(Bit >= 0 && Bit + Width <= 32);
  return (static_cast<uint32_t>(Word) >> Bit) & Field_Mask(Width);
}

// Replaces the Width bits at Bit by Value; bits of Value above Width are dropped.
constexpr int32_t Set_Field(int32_t Word, int Bit, int Width, uint32_t Value) {
  assert(Bit >= 0 && Bit + Width <= 32);
  const uint32_t Mask = Field_Mask(Width) << Bit;
  return static_cast<int32_t>((static_cast<uint32_t>(Word) & ~Mask) | ((Value << Bit) & Mask));
}

// ---- Mpx_Mode: multiplexer and 2D/3D set-up --------------------------------
constexpr int Mpx_Stop_At_End_Bit = 0;     // stop after the last sequence (clear: roll over to block 1)
constexpr int Mpx_On_Bit = 1;              // multiplexer on
constexpr int Mpx_ZUZ_MD_Bit = 2;          // ZUZ 2D/3D mode
constexpr int Mpx_3D_Bit = 3;              // 3D (with the 2D/3D bit)
constexpr int Mpx_Channel_Mask_Bit = 4;    // 10 bits: channel k used is bit k + 3
constexpr int Mpx_Channel_Mask_Width = 10;
constexpr int Mpx_First_Channel_Bit = 16;  // 4 bits: first channel of a sequential run
constexpr int Mpx_First_Channel_Width = 4;
constexpr int Mpx_All_In_One_Bit = 20;     // all used channels drawn in one display
constexpr int Mpx_Check_Bit = 21;          // set by the multiplexer check; with bit 20 the all-channels display
constexpr int Mpx_Simul_1D_Bit = 22;       // the 2D/3D simulation window simulates a 1D set-up
constexpr int Mpx_Simultaneous_Bit = 30;   // simultaneous multiplexing (all channels in each profile)
constexpr int Mpx_Simul_Window_Bit = 31;   // the 2D/3D simulation window is in use

constexpr bool Mpx_On(int32_t Word) { return Test_Bit(Word, Mpx_On_Bit); }
constexpr bool Mpx_ZUZ_MD(int32_t Word) { return Test_Bit(Word, Mpx_ZUZ_MD_Bit); }
constexpr bool Mpx_3D(int32_t Word) { return Test_Bit(Word, Mpx_3D_Bit); }
constexpr bool Mpx_Simultaneous(int32_t Word) { return Test_Bit(Word, Mpx_Simultaneous_Bit); }

// Channel k (1 to 10) in the use mask. A channel outside 1..10 (it may come
// from a file) is never used, and setting it leaves the word unchanged.
constexpr bool Mpx_Channel_Used(int32_t Word, int32_t Channel) {
  return Channel >= 1 && Channel <= Mpx_Channel_Mask_Width && Test_Bit(Word, Channel + 3);
}
constexpr int32_t Set_Mpx_Channel_Used(int32_t Word, int32_t Channel, bool Used) {
  if (Channel < 1 || Channel > Mpx_Channel_Mask_Width) return Word;
  return Put_Bit(Word, Channel + 3, Used);
}
// The whole use mask, channel k at bit k - 1.
constexpr uint32_t Mpx_Channel_Mask(int32_t Word) {
  return Get_Field(Word, Mpx_Channel_Mask_Bit, Mpx_Channel_Mask_Width);
}

// First channel of a sequential run, 0 to 15 as stored (callers check 1..10).
constexpr int32_t Mpx_First_Channel(int32_t Word) {
  return static_cast<int32_t>(Get_Field(Word, Mpx_First_Channel_Bit, Mpx_First_Channel_Width));
}
constexpr int32_t Set_Mpx_First_Channel(int32_t Word, int32_t Channel) {
  return Set_Field(Word, Mpx_First_Channel_Bit, Mpx_First_Channel_Width, static_cast<uint32_t>(Channel));
}

// ---- Trigger_Mode: trigger and recorder automation --------------------------
constexpr int Trig_On_Bit = 1;                  // trigger mode on
constexpr int Trig_Active_Low_Bit = 2;          // trigger input active on the low level
constexpr int Trig_Waiting_Bit = 3;             // waiting for (or got) the trigger of the current record
constexpr int Trig_Keep_All_Bit = 4;            // wait for the next trigger after each record
constexpr int Trig_Auto_Store_Bit = 5;          // store the records automatically
constexpr int Trig_Store_Each_File_Bit = 6;     // with bit 5: each record in its own file, then go on
constexpr int Trig_Auto_Tgc_Running_Bit = 7;    // automatic TGC search running
constexpr int Trig_Mpx_Sequence_Wait_Bit = 10;  // a new multiplexer sequence shows the wait for the trigger
constexpr int Trig_Between_Profiles_Bit = 11;   // trigger between profiles
constexpr int Trig_Mpx_Simultaneous_Bit = 12;   // multiplexer trigger simultaneous
constexpr int Trig_Mpx_Sequential_Bit = 13;     // multiplexer trigger sequential
constexpr int Trig_Between_Channels_Bit = 14;   // trigger between channels
constexpr int Trig_Between_Sequences_Bit = 15;  // trigger between sequences

constexpr bool Trigger_On(int32_t Word) { return Test_Bit(Word, Trig_On_Bit); }
constexpr bool Trigger_Active_Low(int32_t Word) { return Test_Bit(Word, Trig_Active_Low_Bit); }

// ---- Aliasing_Ctrl_1: de-aliasing settings ----------------------------------
constexpr int Alia_Active_Bit = 0;
constexpr int Alia_Asked_Bit = 1;
constexpr int Alia_Method_Bit = 2;  // 2 bits
constexpr int Alia_Method_Width = 2;
constexpr int Alia_Ref_Filter_On_Bit = 4;      // time filter of the reference profile
constexpr int Alia_Ref_Filter_Median_Bit = 5;  // that filter is a running median (else moving average)
constexpr int Alia_Factor_Bit = 8;             // 8 bits: correction factor in percent
constexpr int Alia_Ref_Filter_Length_Bit = 16;  // 8 bits: reference filter length in profiles
constexpr int Alia_Space_Median_Bit = 24;       // spatial median of the corrected profile
constexpr int Alia_Space_Median_Window_Bit = 25;  // 5 bits: its window in gates
constexpr int Alia_Space_Median_Window_Width = 5;

constexpr int32_t Alia_Method_Two_Prf = 0;  // reference profile at a second, longer period
constexpr int32_t Alia_Method_Jump = 1;     // jump filter from a start gate

constexpr bool Alia_Active(int32_t Word) { return Test_Bit(Word, Alia_Active_Bit); }
constexpr bool Alia_Asked(int32_t Word) { return Test_Bit(Word, Alia_Asked_Bit); }
constexpr int32_t Alia_Method(int32_t Word) {
  return static_cast<int32_t>(Get_Field(Word, Alia_Method_Bit, Alia_Method_Width));
}
constexpr int32_t Set_Alia_Method(int32_t Word, int32_t Method) {
  return Set_Field(Word, Alia_Method_Bit, Alia_Method_Width, static_cast<uint32_t>(Method));
}
constexpr bool Alia_Ref_Filter_On(int32_t Word) { return Test_Bit(Word, Alia_Ref_Filter_On_Bit); }
constexpr bool Alia_Ref_Filter_Median(int32_t Word) { return Test_Bit(Word, Alia_Ref_Filter_Median_Bit); }
constexpr int32_t Alia_Factor(int32_t Word) { return static_cast<int32_t>(Get_Field(Word, Alia_Factor_Bit, 8)); }
constexpr int32_t Alia_Ref_Filter_Length(int32_t Word) {
  return static_cast<int32_t>(Get_Field(Word, Alia_Ref_Filter_Length_Bit, 8));
}
constexpr bool Alia_Space_Median(int32_t Word) { return Test_Bit(Word, Alia_Space_Median_Bit); }
constexpr int32_t Alia_Space_Median_Window(int32_t Word) {
  return static_cast<int32_t>(Get_Field(Word, Alia_Space_Median_Window_Bit, Alia_Space_Median_Window_Width));
}
// De-aliasing active with the two-PRF method, resp. the jump filter: the
// system's test (word and $D) = 1, resp. 5.
constexpr bool Alia_Two_Prf_Active(int32_t Word) { return (static_cast<uint32_t>(Word) & 0xDu) == 1u; }
constexpr bool Alia_Jump_Active(int32_t Word) { return (static_cast<uint32_t>(Word) & 0xDu) == 5u; }

// ---- Aliasing_Ctrl_2: de-aliasing display and jump filter -------------------
constexpr int Alia_Show_Bit = 0;       // 3 bits: the toggles, one per curve
constexpr int Alia_Applied_Bit = 3;    // 3 bits: the same choice as applied to the plots
constexpr int Alia_Start_Gate_Bit = 6;  // 10 bits: start gate of the jump correction
constexpr int Alia_Start_Gate_Width = 10;
constexpr int Alia_Hysteresis_Bit = 16;  // 8 bits: hysteresis in percent of the span
constexpr int Alia_Range_Multiplier_Bit = 24;  // 4 bits: range multiplier of the corrected curve
constexpr int Alia_Range_Multiplier_Width = 4;

constexpr int Alia_Curve_Uncorrected = 0;
constexpr int Alia_Curve_Corrected = 1;
constexpr int Alia_Curve_Reference = 2;

constexpr bool Alia_Curve_Shown(int32_t Word, int Curve) {
  assert(Curve >= 0 && Curve < 3);
  return Test_Bit(Word, Alia_Show_Bit + Curve);
}
constexpr bool Alia_Curve_Applied(int32_t Word, int Curve) {
  assert(Curve >= 0 && Curve < 3);
  return Test_Bit(Word, Alia_Applied_Bit + Curve);
}
constexpr int32_t Alia_Start_Gate(int32_t Word) {
  return static_cast<int32_t>(Get_Field(Word, Alia_Start_Gate_Bit, Alia_Start_Gate_Width));
}
constexpr int32_t Alia_Hysteresis(int32_t Word) { return static_cast<int32_t>(Get_Field(Word, Alia_Hysteresis_Bit, 8)); }
constexpr int32_t Alia_Range_Multiplier(int32_t Word) {
  return static_cast<int32_t>(Get_Field(Word, Alia_Range_Multiplier_Bit, Alia_Range_Multiplier_Width));
}

// ---- Display_Mode ------------------------------------------------------------
constexpr int Disp_Horizontal_Grids_Bit = 1;  // two horizontal grids (clear: vertical grids)
constexpr int Disp_Vectors_Bit = 2;           // velocity vectors shown
constexpr int Disp_Vector_Pair_Bit = 3;       // 2 bits: 0 Vy-Vz, 1 Vx-Vz, 2 Vx-Vy
constexpr int Disp_Vector_Pair_Width = 2;
constexpr int Disp_Persistence_Bit = 5;  // traces persist

constexpr int32_t Vector_Pair_Vy_Vz = 0;
constexpr int32_t Vector_Pair_Vx_Vz = 1;
constexpr int32_t Vector_Pair_Vx_Vy = 2;

constexpr bool Disp_Vectors_Shown(int32_t Word) { return Test_Bit(Word, Disp_Vectors_Bit); }
constexpr int32_t Disp_Vector_Pair(int32_t Word) {
  return static_cast<int32_t>(Get_Field(Word, Disp_Vector_Pair_Bit, Disp_Vector_Pair_Width));
}
constexpr int32_t Set_Disp_Vector_Pair(int32_t Word, int32_t Pair) {
  return Set_Field(Word, Disp_Vector_Pair_Bit, Disp_Vector_Pair_Width, static_cast<uint32_t>(Pair));
}

// ---- QUOR_Fct_Mode -------------------------------------------------------------
constexpr int Fct_Pulse_Echo_Bit = 0;  // the sound path counts twice in every depth conversion
constexpr int Fct_Wall_Bit = 1;        // a wall and a couplant lie before the liquid

constexpr bool Fct_Pulse_Echo(int32_t Word) { return Test_Bit(Word, Fct_Pulse_Echo_Bit); }
constexpr bool Fct_Wall(int32_t Word) { return Test_Bit(Word, Fct_Wall_Bit); }

}  // namespace Bit_Words
