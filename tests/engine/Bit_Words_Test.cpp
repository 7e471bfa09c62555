/*
 * Reads the default values of several bit words field by field, then sets fields and compares the
 * results, to pin down where the bits lie. The helpers are free functions that take a word and
 * hand back a value or a new word, so the tests share nothing but the constants below and can run
 * in any order. Setter results are mostly compared with plain numbers, so that a getter and a
 * setter wrong in the same way cannot hide each other. The edges covered are bit 31, a field 32
 * bits wide, values too wide for their field and channel numbers out of range.
 */
#include "engine/Bit_Words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Bit_Words;

namespace {

// 65552 is 0x10010: bit 4 marks channel 1 as used (channel n sits at bit n + 3), and the field
// from bit 16 holds 1, the first channel.
constexpr int32_t Mpx_Default = 65552;
constexpr int32_t Trigger_Default = 4;
// 0x08 is the filter length 8, 0x14 the factor 20, and the low four bits are 0: inactive, not
// asked, method 0.
constexpr int32_t Alia_1_Default = 0x07081430;
// 0x32 in bits 16 to 23 is the hysteresis 50; 0x82 shifted right by 6 gives start gate 2.
constexpr int32_t Alia_2_Default = 0x02320082;
constexpr int32_t Sign_Bit = static_cast<int32_t>(0x80000000u);

// Flags are held as 0 or 1 in the same int32_t members as the numbers, so one table serves both.
struct Field_Case {
  std::string Name;
  int32_t Got;
  int32_t Expected;
};

// The factory defaults of the bit words, read field by field.
TEST(Bit_Words_Test, Factory_Defaults_Decode_As_Documented) {
  const std::vector<Field_Case> cases = {
      {"Mpx channel 1 used", Mpx_Channel_Used(Mpx_Default, 1), true},
      {"Mpx channel 2 unused", Mpx_Channel_Used(Mpx_Default, 2), false},
      {"Mpx channel 10 unused", Mpx_Channel_Used(Mpx_Default, 10), false},
      {"Mpx use mask", static_cast<int32_t>(Mpx_Channel_Mask(Mpx_Default)), 1},
      {"Mpx first channel", Mpx_First_Channel(Mpx_Default), 1},
      {"Mpx off", Mpx_On(Mpx_Default), false},
      {"Mpx not 2D/3D", Mpx_ZUZ_MD(Mpx_Default), false},
      {"Mpx not simultaneous", Mpx_Simultaneous(Mpx_Default), false},
      {"Mpx rolls over", Test_Bit(Mpx_Default, Mpx_Stop_At_End_Bit), false},
      {"Trigger off", Trigger_On(Trigger_Default), false},
      {"Trigger input active low", Trigger_Active_Low(Trigger_Default), true},
      {"Trigger not waiting", Test_Bit(Trigger_Default, Trig_Waiting_Bit), false},
      {"Alia 1 inactive", Alia_Active(Alia_1_Default), false},
      {"Alia 1 not asked", Alia_Asked(Alia_1_Default), false},
      {"Alia 1 method two-PRF", Alia_Method(Alia_1_Default), Alia_Method_Two_Prf},
      {"Alia 1 reference filter on", Alia_Ref_Filter_On(Alia_1_Default), true},
      {"Alia 1 reference filter median", Alia_Ref_Filter_Median(Alia_1_Default), true},
      {"Alia 1 correction factor %", Alia_Factor(Alia_1_Default), 20},
      {"Alia 1 reference filter length", Alia_Ref_Filter_Length(Alia_1_Default), 8},
      {"Alia 1 spatial median on", Alia_Space_Median(Alia_1_Default), true},
      {"Alia 1 spatial median window", Alia_Space_Median_Window(Alia_1_Default), 3},
      {"Alia 2 uncorrected not shown", Alia_Curve_Shown(Alia_2_Default, Alia_Curve_Uncorrected), false},
      {"Alia 2 corrected shown", Alia_Curve_Shown(Alia_2_Default, Alia_Curve_Corrected), true},
      {"Alia 2 reference not shown", Alia_Curve_Shown(Alia_2_Default, Alia_Curve_Reference), false},
      {"Alia 2 nothing applied yet", Alia_Curve_Applied(Alia_2_Default, Alia_Curve_Corrected), false},
      {"Alia 2 jump start gate", Alia_Start_Gate(Alia_2_Default), 2},
      {"Alia 2 hysteresis %", Alia_Hysteresis(Alia_2_Default), 50},
      {"Alia 2 range multiplier", Alia_Range_Multiplier(Alia_2_Default), 2},
      {"Display_Mode 0: vertical grids", Test_Bit(0, Disp_Horizontal_Grids_Bit), false},
      {"Display_Mode 0: no vectors", Disp_Vectors_Shown(0), false},
      {"QUOR_Fct_Mode 1: pulse-echo", Fct_Pulse_Echo(1), true},
      {"QUOR_Fct_Mode 1: no wall", Fct_Wall(1), false},
  };
  for (const Field_Case& c : cases) EXPECT_EQ(c.Got, c.Expected) << c.Name;
}

// The system's own tests of the de-aliasing mode, (word and $D) = 1 or 5.
TEST(Bit_Words_Test, De_Aliasing_Method_Tests) {
  struct Case {
    int32_t Word;
    bool Two_Prf;
    bool Jump;
  };
  // The mask $D is binary 1101: the active bit 0 and the method in bits 2 and 3, without bit 1. A
  // low digit of 3 therefore gives 1 (two-PRF), 5 gives 5 (jump) and 9 gives 9, which is neither.
  const std::vector<Case> cases = {
      {Alia_1_Default, false, false},      // inactive
      {Alia_1_Default | 1, true, false},   // active, method 0
      {Alia_1_Default | 3, true, false},   // "asked" does not matter
      {Alia_1_Default | 5, false, true},   // active, method 1
      {Set_Alia_Method(1, Alia_Method_Jump), false, true},
      {Alia_1_Default | 9, false, false},  // active, method 2: neither
      {4, false, false},                   // jump chosen but inactive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Alia_Two_Prf_Active(c.Word), c.Two_Prf) << std::hex << c.Word;
    EXPECT_EQ(Alia_Jump_Active(c.Word), c.Jump) << std::hex << c.Word;
  }
}

TEST(Bit_Words_Test, Bit_31_Is_An_Ordinary_Bit) {
  EXPECT_EQ(Set_Bit(0, Mpx_Simul_Window_Bit), Sign_Bit);
  EXPECT_TRUE(Test_Bit(Sign_Bit, 31));
  EXPECT_FALSE(Test_Bit(Sign_Bit, 30));
  EXPECT_EQ(Clear_Bit(-1, 31), INT32_MAX);
  // A signed shift of -1 would stay -1; the field has to come out unsigned, as 15.
  EXPECT_EQ(Get_Field(-1, 28, 4), 15u);
  // Width 32 is the edge case of a mask built by shifting, because shifting a 32-bit value by 32
  // is undefined.
  EXPECT_EQ(Get_Field(Sign_Bit, 0, 32), 0x80000000u);
  EXPECT_EQ(Set_Field(0, 28, 4, 0xF), static_cast<int32_t>(0xF0000000u));
  EXPECT_EQ(Set_Field(-1, 0, 32, 0), 0);
}

TEST(Bit_Words_Test, Setters_Touch_Only_Their_Field) {
  // A field value wider than the field is cut, never spilled into neighbours.
  const int32_t word = Set_Mpx_First_Channel(Mpx_Default, 0x1F);
  // 0x1F needs five bits and the field has four: 0xF stays, and the fifth must not reach bit 20.
  EXPECT_EQ(Mpx_First_Channel(word), 15);
  EXPECT_TRUE(Mpx_Channel_Used(word, 1));
  EXPECT_FALSE(Test_Bit(word, Mpx_All_In_One_Bit));

  EXPECT_EQ(Set_Mpx_First_Channel(Mpx_Default, 4), 0x40010);
  EXPECT_EQ(Set_Mpx_Channel_Used(Mpx_Default, 10, true), Mpx_Default | (1 << 13));
  EXPECT_EQ(Set_Mpx_Channel_Used(Mpx_Default, 1, false), 0x10000);
  EXPECT_EQ(Put_Bit(Alia_1_Default, Alia_Active_Bit, true), Alia_1_Default | 1);

  const int32_t pair = Set_Disp_Vector_Pair(Set_Bit(0, Disp_Vectors_Bit), Vector_Pair_Vx_Vy);
  EXPECT_EQ(pair, 0x14);
  EXPECT_EQ(Disp_Vector_Pair(pair), Vector_Pair_Vx_Vy);
  EXPECT_TRUE(Disp_Vectors_Shown(pair));
}

TEST(Bit_Words_Test, Channel_Outside_1_To_10_Is_Never_Used) {
  // Channel numbers may come from files; a wrong one must not reach a shift.
  for (int32_t channel : {-1, 0, 11, 40, INT32_MAX}) {
    // The word -1 has its 32 bits set, so a false here can only come from the range check.
    EXPECT_FALSE(Mpx_Channel_Used(-1, channel)) << channel;
    EXPECT_EQ(Set_Mpx_Channel_Used(Mpx_Default, channel, true), Mpx_Default) << channel;
  }
}

// Checked by the compiler, so a helper that loses its constexpr breaks the build.
static_assert(Mpx_Channel_Used(Mpx_Default, 1) && Mpx_First_Channel(Mpx_Default) == 1,
              "the helpers are usable in constant expressions");

}  // namespace
