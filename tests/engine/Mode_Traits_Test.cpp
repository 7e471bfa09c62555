#include "engine/Mode_Traits.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Instrument_Link.h"
#include "engine/Quor_Const.h"
#include "engine/Result_Block.h"

namespace {

using Mode_Traits::All_Modes;
using Mode_Traits::Nb_Plots;
using Mode_Traits::TDisplay_Family;
using Mode_Traits::TDsp_Program;
using Mode_Traits::TMode_Traits;
using Mode_Traits::TRecord_Kind;
using Mode_Traits::Traits_Of;

// Every mode the program sets or reads back from a parameter vector.
constexpr int32_t Known_Codes[] = {
    Meas_Velocity,         Meas_Echo,           Meas_Energy,          Meas_Sound_Speed,
    Meas_Doppler_Frequency, Meas_Us_Field,      Meas_Tgc_Cells,       Meas_IQ_Acquisition,
    Meas_Velocity_Echo,    Meas_Velocity_Energy, Meas_Velocity_Spectrum, Meas_Velocity_Time,
    Meas_Velocity_Tgc,     Meas_Echo_Tgc,       Meas_Velocity_Flow_Rate, Meas_Velocity_Histo,
    Meas_Echo_Histo,       Meas_Energy_Histo,   Meas_ZUZ_2D_Frequency, Meas_ZUZ_2D_Echo,
    Meas_ZUZ_2D_Velocity,  Meas_ZUZ_2D_Module,  Meas_Space_Time,      Meas_ZUZ_3D_Frequency,
    Meas_ZUZ_3D_Echo,      Meas_ZUZ_3D_Velocity, Meas_ZUZ_3D_Module,
};

// The record of a mode for 10 gates, 4 emissions and 16 spectrum lines,
// on a RynC; Aliasing is the de-aliasing word.
Result_Block::TRecord_Layout Record_Of(int32_t Code, int32_t Aliasing = 0) {
  Result_Block::TLayout_Setup s{};
  s.Measured_Data = Code;
  s.Nb_Gates = 10;
  s.Nprf = 4;
  s.Nb_Tir_FFT = 16;
  s.Aliasing_Ctrl_1 = Aliasing;
  s.Ryn_Model = Model_RynC;
  return Result_Block::Layout_Of(s);
}

std::string Name(int32_t Code) { return "mode " + std::to_string(Code); }

TEST(Mode_Traits, EveryKnownCodeHasOneRowAndARecord) {
  EXPECT_EQ(All_Modes().size(), std::size(Known_Codes));
  for (int32_t code : Known_Codes) {
    const TMode_Traits t = Traits_Of(code);
    EXPECT_EQ(t.Measured_Data, code);
    EXPECT_NE(t.Record, TRecord_Kind::None) << Name(code);
    EXPECT_NE(t.Display, TDisplay_Family::None) << Name(code);
  }
}

TEST(Mode_Traits, ACodeThatNamesNoModeGetsNothing) {
  for (int32_t code : {-1, 3, 7, 27, 44, 49, 51, 59, 64, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(Name(code));
    const TMode_Traits t = Traits_Of(code);
    EXPECT_EQ(t.Measured_Data, code);
    EXPECT_EQ(t.Record, TRecord_Kind::None);
    EXPECT_EQ(t.Program, TDsp_Program::None);
    EXPECT_EQ(t.Display, TDisplay_Family::None);
    EXPECT_EQ(t.Receivers, 0);
    EXPECT_FALSE(t.Dealiasing);
    EXPECT_FALSE(t.Tgc_Display);
    EXPECT_EQ(Nb_Plots(t), 0);
    EXPECT_EQ(Instrument_Links::Dsp_Program_Of(code), TDsp_Program::None);
    // The bare frame: no section and no spare room.
    const Result_Block::TRecord_Layout r = Record_Of(code, 1);
    EXPECT_TRUE(r.Raw.empty());
    EXPECT_TRUE(r.Calibrated.empty());
    EXPECT_EQ(r.Spare, 0);
  }
}

// What the instrument delivers for a mode must have a place in the record.
TEST(Mode_Traits, EveryModeWithADspProgramHasRawSectionsInItsRecord) {
  for (const TMode_Traits& t : All_Modes()) {
    if (t.Program == TDsp_Program::None) continue;
    const Result_Block::TRecord_Layout r = Record_Of(t.Measured_Data);
    EXPECT_FALSE(r.Raw.empty()) << Name(t.Measured_Data);
    EXPECT_GT(r.Raw_Data_Count, 0) << Name(t.Measured_Data);
  }
}

// The 2D/3D modes, and only they, run the 2D/3D program, lay out one record
// section and one plot (or component) per receiver.
TEST(Mode_Traits, The2D3DModesRunThe2D3DProgramWithOneSectionPerReceiver) {
  for (const TMode_Traits& t : All_Modes()) {
    SCOPED_TRACE(Name(t.Measured_Data));
    const bool md = t.Receivers > 0;
    EXPECT_TRUE(t.Receivers == 0 || t.Receivers == 2 || t.Receivers == 3);
    EXPECT_EQ(t.Program == TDsp_Program::Fdop_MD, md);
    EXPECT_EQ(t.Display == TDisplay_Family::Receiver_Plots || t.Display == TDisplay_Family::Vector_Plots, md);
    if (!md) continue;
    EXPECT_EQ(Record_Of(t.Measured_Data).Raw.size(), static_cast<size_t>(t.Receivers));
    if (t.Display == TDisplay_Family::Receiver_Plots) {
      EXPECT_EQ(Nb_Plots(t), t.Receivers);
    }
  }
}

// A record that keeps a second-PRF twin belongs to a mode that de-aliases;
// the others must not grow when the two-PRF method is on.
TEST(Mode_Traits, OnlyDeAliasingModesKeepTheSecondPrfInTheirRecords) {
  const int32_t two_prf = Bit_Words::Set_Bit(0, Bit_Words::Alia_Active_Bit);
  for (const TMode_Traits& t : All_Modes()) {
    const size_t plain = Record_Of(t.Measured_Data).Raw.size();
    const size_t twins = Record_Of(t.Measured_Data, two_prf).Raw.size();
    if (!t.Dealiasing) {
      EXPECT_EQ(twins, plain) << Name(t.Measured_Data);
    }
    if (twins > plain) {
      EXPECT_TRUE(t.Dealiasing) << Name(t.Measured_Data);
    }
  }
}

}  // namespace
