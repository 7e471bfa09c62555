// Curve decoding and unit conversions: coded bytes to physical values, the
// calibrated sub-blocks written back into the record, the curve numbering
// of the aliasing groups, the histograms, gates and depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Filters.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Services.h"
#include "platform/os/Locale.h"

namespace {

using namespace Result_Block;
using Record_Bytes::Rd16;
using Record_Bytes::Rd32;

// A record made from its documented layout: u16 length, sub-blocks (u16
// count, u8 type, data), u16 end mark, 12-byte trailer.
struct Record_Builder {
  // The two leading zeros keep the place of the record length, which Done fills in; the first
  // sub-block therefore starts at offset 2.
  std::vector<uint8_t> bytes{0, 0};
  std::vector<size_t> starts;  // offset of each sub-block
  // The count is that of the data alone, without the three header bytes, and goes low byte first.
  // Returning the builder lets calls be chained in record order.
  Record_Builder& Add(uint8_t Type, const std::vector<uint8_t>& Data) {
    starts.push_back(bytes.size());
    bytes.push_back(static_cast<uint8_t>(Data.size() & 0xFF));
    bytes.push_back(static_cast<uint8_t>(Data.size() >> 8));
    bytes.push_back(Type);
    bytes.insert(bytes.end(), Data.begin(), Data.end());
    return *this;
  }
  // Reserves a sub-block for the decoder to write calibrated values into. The 0xEE filling makes a
  // place that was not written stand out from any value the tests expect.
  Record_Builder& Room(uint8_t Type, size_t n) { return Add(Type, std::vector<uint8_t>(n, 0xEE)); }
  // Call it once, after the last Add: it appends the end mark and the trailer, then writes the
  // total length at the front and again in the last two bytes. A second call would append a second
  // trailer. The result refers to the builder's own bytes, so what the decoder writes back is seen
  // by Type_Of and I16.
  std::vector<uint8_t>& Done() {
    bytes.insert(bytes.end(), 2 + Trailer_Bytes, 0);
    Record_Bytes::Wr16(bytes.data(), static_cast<uint16_t>(bytes.size()));
    Record_Bytes::Wr16(bytes.data() + bytes.size() - 2, static_cast<uint16_t>(bytes.size()));
    return bytes;
  }
  uint8_t Type_Of(size_t i) const { return bytes[starts[i] + 2]; }
  // j counts from 0 while gates count from 1, so I16(i, 0) is the value of gate 1.
  int16_t I16(size_t i, int32_t j) const {
    return static_cast<int16_t>(Rd16(bytes.data() + starts[i] + Sub_Block_Header + 2 * j));
  }
};

std::vector<uint8_t> Le16(std::vector<uint16_t> v) {
  std::vector<uint8_t> b;
  for (uint16_t x : v) b.push_back(static_cast<uint8_t>(x & 0xFF)), b.push_back(static_cast<uint8_t>(x >> 8));
  return b;
}

// The decoder works on the global Q and on global services, so each test starts from a full reset
// and then sets just what it needs on top of these common values.
class Curves_Test : public ::testing::Test {
 protected:
  // The resets come first, as they would wipe the values assigned below them.
  // ReceiverGroupsAndTheirCalibratedFrequencies calls this again for each of its cases.
  void SetUp() override {
    Reset_Quor_Data();
    Filters::Remove_MA_MED_Filters();
    Reset_All_Services();
    // Fixes the separator so that the expected texts do not depend on the machine's locale;
    // TearDown gives the locale's own back.
    os::Set_Decimal_Separator('.');
    Q.Current_Channel = 1;
    Q.First_Quor_Curve[1] = 1;
    Q.Nb_Gates = 4;
    Q.Coded_Value_To_Velocity = 1;
    Q.Coded_Value_To_Frequency = 2;
    Q.Coded_Value_To_Velocity_Dealiazed = 2;
    // 2048 spread over 256 codes makes one echo or energy code worth 8, hence 255 decodes to 2040.
    Q.Module_Scale = 2048;
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }
  static double Y(int32_t k, int32_t i) { return Q.Quor_Curves[k].Y[i]; }
  // The bit is set while a decoded curve still waits for its filter, and clear when the decoding
  // has already filtered it or left the curve alone.
  static bool New_Values(int32_t k) { return Bit_Words::Test_Bit(Q.Quor_Curves[k].Status, Curve_New_Values_Bit); }
};

// A code is read as 0 to 255 and loses 256 when it exceeds 127 - offset. With offset 10 the limit
// is 117: 0x75 (117) stays, while 0x76 (118) becomes -138. With offset -10 the limit is 137, so
// 0x8A (138) becomes -118.
TEST_F(Curves_Test, CodedBytesWrapAroundThePointTheOffsetMoves) {
  struct Case {
    uint8_t code;
    int32_t offset;
    double expected;
  };
  for (const Case& c : std::vector<Case>{{0x7F, 0, 127},
                                         {0x80, 0, -128},
                                         {0x00, 0, 0},
                                         {0xFF, 0, -1},
                                         {0x75, 10, 117},
                                         {0x76, 10, -138},
                                         {0x89, -10, 137},
                                         {0x8A, -10, -118}}) {
    EXPECT_EQ(Compute::Byte_To_Velocity(c.code, c.offset, 0.5), c.expected * 0.5) << int(c.code) << " " << c.offset;
    EXPECT_EQ(Compute::Byte_To_Frequency(c.code, c.offset, 2), c.expected * 2);
  }
}

TEST_F(Curves_Test, RoundingIntoSixteenBitsSaturatesAtBothEnds) {
  EXPECT_EQ(Compute::Round_To_I16(32767.4), 32767);
  // A plain narrowing cast would turn 32768 into -32768, a full-scale value of the wrong sign.
  EXPECT_EQ(Compute::Round_To_I16(32768), 32767);
  EXPECT_EQ(Compute::Round_To_I16(1e300), 32767);
  EXPECT_EQ(Compute::Round_To_I16(-32768.4), -32768);
  EXPECT_EQ(Compute::Round_To_I16(-1e9), -32768);
  EXPECT_EQ(Compute::Round_To_I16(2.5), 2);  // halves to even
  EXPECT_EQ(Compute::Round_To_I16(-3.5), -4);
  // 0.0 / 0.0 is NaN, which fails each comparison with a limit and so needs a case of its own.
  EXPECT_EQ(Compute::Round_To_I16(0.0 / 0.0), 0);
}

TEST_F(Curves_Test, CalibreValueGivesEachTypeTheDecodersConversion) {
  // The factors differ from type to type so that using a neighbour's factor shows up: a scale of
  // 512 makes a TR3 code worth 2, where 2048 makes a plain echo code worth 8.
  Q.Velocity_Offset = 10;
  Q.FFT_Scale_Pmax = 10;
  Q.Over_All_Gain_dB = 6;
  Q.Tr2_Frequency_Offset = 0;
  Q.Coded_Value_To_Frequency_For_Tr2 = 3;
  Q.MD_Module_Scale_Tr3 = 512;
  Q.Coded_Value_To_Frequency_Dealiazed_TR1 = 4;
  struct Case {
    int32_t type;
    std::vector<uint8_t> sample;
    double value;
    std::string text;
  };
  const std::vector<Case> cases{
      {Data_Type_Velocity, {0x76}, -138, "-138.000"},
      {Data_Type_Echo, {255}, 2040, "2040.0"},
      {Data_Type_Energy, {1}, 8, "8.0"},
      {Data_Type_Gate_FFT, {0}, -56, "-56.0"},  // -50 - gain
      {Data_Type_Gate_FFT, {255}, 4, "4.0"},    // Pmax - gain
      {Data_Type_Phase_deg_10, {0xC0}, -90, "-90.0"},
      {Data_Type_Vitson, {0xDC, 0x05}, 1500, "1500.0"},
      {Data_Type_Frequency, {0x75}, 234, "234.0"},
      {Data_Type_Frequency_TR2, {0x80}, -384, "-384.0"},
      {Data_Type_Echo_TR3, {255}, 510, "510.0"},
      {Data_Type_Energy_TR3, {128}, 256, "256.0"},
      {Data_Type_Velocity_mm_s_10, {0x18, 0xFC}, -100, "-100.000"},
      {Data_Type_Velocity_mm_s, {0x18, 0xFC}, -1000, "-1000.000"},
      {Data_Type_Flow_ml_min, {0xFF, 0xFF, 0xFF, 0xFF}, -1, "-1.0000"},
      {Data_Type_Aliasing_Refer, {0x76}, -276, "-276.000"},
      {Data_Type_Aliasing_Refer_TR1, {0xFE}, -8, "-8.0"},
      {Data_Type_Frequency_Hz_10, {0x0C, 0x00}, 1.2, "1.200"},
      {Data_Type_Angle_Deg_10, {0x84, 0x03}, 90, "90.000"},
      {Data_Type_IQ, {0x07, 0x00}, 7, "7.000"},
      {Data_Type_Diameter_10, {0x10, 0x00}, 0, ""},  // carried by no record
      {Data_Type_TGC, {9}, 0, ""},
      {99, {9}, 0, ""},
  };
  for (const Case& c : cases) {
    // Three filler bytes stand before the sample, which is read at offset 3; an implementation
    // that ignored the offset would decode 0xAA instead.
    std::vector<uint8_t> base(3, 0xAA);
    base.insert(base.end(), c.sample.begin(), c.sample.end());
    // Starts at a value no row expects, so the types without a conversion have to write 0 and not
    // just leave the variable alone.
    double v = 123;
    EXPECT_EQ(Compute::Calibre_Value(v, base.data(), 3, c.type), c.text) << "type " << c.type;
    EXPECT_DOUBLE_EQ(v, c.value) << "type " << c.type;
  }
  // The reference of the Doppler-frequency mode has no offset.
  Q.Measured_Data = Meas_Doppler_Frequency;
  // 0xFF is -1, so the factor 5 gives -5.0; the velocity factor of 2 used in the table would have
  // given -2.0.
  Q.Coded_Value_To_Frequency_Dealiazed = 5;
  const uint8_t b = 0xFF;
  double v = 0;
  EXPECT_EQ(Compute::Calibre_Value(v, &b, 0, Data_Type_Aliasing_Refer), "-5.0");
  // The separator of the user's locale.
  os::Set_Decimal_Separator(',');
  EXPECT_EQ(Compute::Calibre_Value(v, &b, 0, Data_Type_Echo), "2040,0");
}

TEST_F(Curves_Test, GatesAndDepths) {
  Q.Freq_AD = 40000;
  Q.Indice_First_Gate = 31;
  Q.Sound_Speed = 1500;
  Q.QUOR_Fct_Mode = 1;
  // 31 samples at 40 MHz last 0.775 us, in which sound at 1500 m/s travels 1.1625 mm. In
  // pulse-echo that is the way there and back, so the depth is half of it, 0.58125 mm.
  EXPECT_DOUBLE_EQ(Compute::No_Gate_To_Depth_mm(1, 0), 0.58125);
  EXPECT_EQ(Compute::Depth_mm_To_Indice_First_Gate(0.58125), 31);
  Q.QUOR_Fct_Mode = 0;  // transmission: the path counts once
  EXPECT_EQ(Compute::Depth_mm_To_Indice_First_Gate(1.1625), 31);
  Q.Coupling_Time_us = 1;
  Q.Retard_analog_ns = 500;
  EXPECT_EQ(Compute::Depth_mm_To_Indice_First_Gate(0), 60);  // 1.5 us at 40 MHz
  Q.Sound_Speed = 0;  // not known yet: no division
  EXPECT_EQ(Compute::Depth_mm_To_Indice_First_Gate(10), 0);
  Q.Ryn_Model = Model_RynE;
  Q.Temps_Mort_Entre_Tir_us = 10;
  // A first argument equal to the dead time of 10 gives -1 and not a number of gates.
  EXPECT_EQ(Compute::Nb_Possible_Gates(10, 31, 0), -1);
  EXPECT_EQ(Compute::Nb_Possible_Gates(100, 400, 1), 1600);
}

TEST_F(Curves_Test, DecodesEachOneByteTypeIntoConsecutiveCurves) {
  Q.Measured_Data = Meas_Velocity_Echo;
  // From -50 to 205 there are 255 steps for the codes 0 to 255, so one code is worth exactly 1.
  Q.FFT_Scale_Pmax = 205;
  Q.MD_Module_Scale_Tr1 = 256;
  Q.Coded_Value_To_Frequency_For_Tr1 = 10;
  Record_Builder r;
  r.Add(Data_Type_Velocity, {1, 0xFF, 0x80, 0x7F})
      .Add(Data_Type_Echo, {255, 128, 0, 1})
      .Add(Data_Type_Gate_FFT, {0, 255})
      .Add(Data_Type_Phase_deg_10, {0x40, 0xC0})
      .Add(27, {1, 2})  // unknown: skipped, its curve left as it was
      .Add(Data_Type_Frequency, {3, 0xFD})
      .Add(Data_Type_Echo_TR1, {7, 255})
      .Add(Data_Type_Frequency_TR1, {2, 0xFE});
  // Curve 5 belongs to the fifth sub-block, the unknown type 27. The planted 42 shows that the
  // type uses up its curve number without writing to the curve, so the next sub-block still lands
  // in curve 6.
  Q.Quor_Curves[5].Y[1] = 42;
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  EXPECT_EQ((std::vector<double>{Y(1, 1), Y(1, 2), Y(1, 3), Y(1, 4)}), (std::vector<double>{1, -1, -128, 127}));
  EXPECT_EQ((std::vector<double>{Y(2, 1), Y(2, 2), Y(2, 3), Y(2, 4)}), (std::vector<double>{2040, 1024, 0, 8}));
  EXPECT_EQ((std::vector<double>{Y(3, 1), Y(3, 2)}), (std::vector<double>{-50, 205}));
  // 128 codes are half a turn: 0x40 (64) is 90 degrees and 0xC0 (-64) is -90.
  EXPECT_EQ((std::vector<double>{Y(4, 1), Y(4, 2)}), (std::vector<double>{90, -90}));
  EXPECT_EQ(Y(5, 1), 42);
  EXPECT_EQ((std::vector<double>{Y(6, 1), Y(6, 2)}), (std::vector<double>{6, -6}));
  EXPECT_EQ((std::vector<double>{Y(7, 1), Y(7, 2)}), (std::vector<double>{7, 255}));
  EXPECT_EQ((std::vector<double>{Y(8, 1), Y(8, 2)}), (std::vector<double>{20, -20}));
  for (int32_t k : {1, 2, 3, 4, 6, 7}) EXPECT_TRUE(New_Values(k)) << k;
  EXPECT_FALSE(New_Values(5));
  EXPECT_FALSE(New_Values(8));  // a receiver's curve is filtered at once
}

TEST_F(Curves_Test, SoundSpeedCountIsKeptToTheSubBlockAndEndsTheDecoding) {
  Q.Measured_Data = Meas_Sound_Speed;
  Record_Builder r;
  // The first word announces 9 measures but three follow, so the count is cut to 3. The echo
  // sub-block behind it must stay undecoded, which the zero in curve 2 shows.
  r.Add(Data_Type_Vitson, Le16({9, 1480, 1490, 1500})).Add(Data_Type_Echo, {9});
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  EXPECT_EQ(Q.Sound_Speed_Nb_Measures, 3);
  EXPECT_EQ((std::vector<double>{Y(1, 1), Y(1, 2), Y(1, 3), Y(1, 4)}), (std::vector<double>{1480, 1490, 1500, 0}));
  EXPECT_EQ(Y(2, 1), 0);
}

TEST_F(Curves_Test, IQPairsGiveInPhaseQuadratureAndModule) {
  Q.Measured_Data = Meas_IQ_Acquisition;
  // Two gates take two I/Q pairs; the third pair, 99 and 99, belongs to the next emission.
  Q.Nb_Gates = 2;
  Record_Builder r;
  r.Add(Data_Type_IQ, Le16({3, static_cast<uint16_t>(-4), 0xFFFF, 0, 99, 99}));  // a second emission skipped
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  // One sub-block fills three curves; the third is the root of the sum of squares, here 3 and -4
  // giving 5.
  EXPECT_EQ((std::vector<double>{Y(1, 1), Y(2, 1), Y(3, 1)}), (std::vector<double>{3, -4, 5}));
  EXPECT_EQ((std::vector<double>{Y(1, 2), Y(2, 2), Y(3, 2)}), (std::vector<double>{-1, 0, 1}));
  EXPECT_EQ(Y(1, 3), 0);
}

// Two-PRF group: measured 1, corrected 2, reference 3; the record keeps the
// corrected curve, and its factor comes from the corrected curve.
TEST_F(Curves_Test, TwoPrfGroupStoresTheCorrectedCurveByItsOwnFactor) {
  Q.Measured_Data = Meas_Velocity;
  Q.Aliasing_Ctrl_1 = 1;  // active, two-PRF
  Q.Coded_Value_To_Velocity = 20;       // span 5120
  Q.Coded_Value_To_Velocity_Dealiazed = 40;
  Record_Builder r;
  // Measured 2000 mm/s with the reference at -3200 mm/s: one span down.
  r.Add(Data_Type_Velocity, {100, 1, 0, 0}).Add(Data_Type_Aliasing_Refer, {0xB0, 1, 0, 0}).Room(Data_Type_Velocity_mm_s, 8);
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  EXPECT_EQ(Y(1, 1), 2000);
  EXPECT_EQ(Y(3, 1), -3200);
  // The measured value may be moved by whole spans of 256 * 20 = 5120. Of 2000 and 2000 - 5120 =
  // -3120, the second lies nearer to the reference of -3200.
  EXPECT_EQ(Y(2, 1), -3120);
  EXPECT_EQ(Q.Velocity_Record_Factor[1], 1);
  EXPECT_EQ(r.Type_Of(2), Data_Type_Velocity_mm_s);
  EXPECT_EQ(r.I16(2, 0), -3120);
  // Gate 2 measures 20 against a reference of 40, already the nearest choice, so no span is added.
  EXPECT_EQ(r.I16(2, 1), 20);
  EXPECT_TRUE(New_Values(2));  // left for Apply_Filter
  EXPECT_FALSE(New_Values(3));

  // A slow corrected profile is stored in tenths of mm/s.
  Record_Builder s;
  s.Add(Data_Type_Velocity, {45, 0, 0, 0}).Add(Data_Type_Aliasing_Refer, {22, 0, 0, 0}).Room(Data_Type_Velocity_mm_s, 8);
  Run_Applic::Fill_Quor_Curve(s.Done().data());
  EXPECT_EQ(Y(2, 1), 900);
  EXPECT_EQ(Q.Velocity_Record_Factor[1], 10);
  EXPECT_EQ(s.Type_Of(2), Data_Type_Velocity_mm_s_10);
  // Corrected values reach 900 here (45 * 20), and a record factor of 10 stores them as 9000. The
  // sub-block type changes with the factor, since a reader of the record needs it to scale the
  // number back.
  EXPECT_EQ(s.I16(2, 0), 9000);
}

// The instrument's two phases of a known velocity: the first PRF's phase
// over its period, wrapped into one turn, and the phase difference between
// the two PRFs, over the difference of their periods (20 % here: a range
// five times wider). The corrected profile gives the velocity back.
TEST_F(Curves_Test, TwoPrfPhasesOfAKnownVelocityDecodeToIt) {
  constexpr double Vmax = 600;  // mm/s at half a turn per first period
  Q.Measured_Data = Meas_Velocity;
  Q.Aliasing_Ctrl_1 = 1;  // active, two-PRF
  Q.Coded_Value_To_Velocity = Vmax / 128;
  Q.Coded_Value_To_Velocity_Dealiazed = 5 * Vmax / 128;
  // Within the first range, aliased once each way, twice, near the wide edge.
  const std::vector<double> Velocities{250, 900, -1700, 2800};
  // Wraps the phase into one turn and codes it. 900 mm/s is 0.75 turn of 1200 mm/s, wrapped to
  // -0.25 and coded as -64, which reads back as -300 mm/s; adding one span of 1200 gives 900
  // again. The clamp is needed because a phase just under half a turn would round to 128, which
  // does not fit int8_t.
  auto Code = [](double Phase) {  // phase in turns: -1/2 to 1/2 of a turn per 128 codes
    const double Wrapped = Phase - std::floor(Phase + 0.5);
    return static_cast<uint8_t>(static_cast<int8_t>(std::lround(std::clamp(Wrapped * 256, -128.0, 127.0))));
  };
  std::vector<uint8_t> First, Difference;
  for (double v : Velocities) {
    First.push_back(Code(v / (2 * Vmax)));
    Difference.push_back(Code(v / (2 * 5 * Vmax)));
  }
  Record_Builder r;
  r.Add(Data_Type_Velocity, First).Add(Data_Type_Aliasing_Refer, Difference).Room(Data_Type_Velocity_mm_s, 8);
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  for (int32_t g = 1; g <= 4; ++g) {
    const double v = Velocities[static_cast<size_t>(g - 1)];
    EXPECT_LE(std::abs(Y(1, g)), Vmax) << v;                                        // measured: aliased
    // The tolerance is half a code step: 23.4375 / 2 for the wide reference, but 4.6875 / 2 for
    // the corrected curve below. The result thus has the reference's range with the measured
    // curve's resolution.
    EXPECT_NEAR(Y(3, g), v, Q.Coded_Value_To_Velocity_Dealiazed / 2 + 1e-9) << v;  // reference: coarse
    EXPECT_NEAR(Y(2, g), v, Q.Coded_Value_To_Velocity / 2 + 1e-9) << v;            // corrected: fine
  }
}

TEST_F(Curves_Test, JumpGroupCorrectsIntoTheNextCurve) {
  Q.Measured_Data = Meas_Velocity;
  Q.Aliasing_Ctrl_1 = 5;  // active, jump filter
  // The inner field is the hysteresis, 50; the outer one, ten bits from bit 6, is the gate the
  // jump search starts from, 1.
  Q.Aliasing_Ctrl_2 = Bit_Words::Set_Field(Bit_Words::Set_Field(0, 16, 8, 50), 6, 10, 1);
  Q.Coded_Value_To_Velocity = 10;  // span 2560: 1500 mm/s needs whole mm/s
  Record_Builder r;
  r.Add(Data_Type_Velocity, {100, 120, 0x88, 0x9C}).Room(Data_Type_Velocity_mm_s, 8);
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  // The codes read as 1000, 1200, -1200 and -1000. The drop of 2400 between gates 2 and 3 is taken
  // as a jump, and one span of 2560 is added from there on: 1360 and 1560.
  EXPECT_EQ((std::vector<double>{Y(2, 1), Y(2, 2), Y(2, 3), Y(2, 4)}), (std::vector<double>{1000, 1200, 1360, 1560}));
  EXPECT_EQ(Q.Velocity_Record_Factor[1], 1);
  EXPECT_EQ(r.Type_Of(1), Data_Type_Velocity_mm_s);
  EXPECT_EQ(r.I16(1, 3), 1560);
}

TEST_F(Curves_Test, ReceiverGroupsAndTheirCalibratedFrequencies) {
  struct Case {
    int32_t Aliasing_Ctrl_1;
    int32_t Aliasing_Ctrl_2;
    std::vector<uint8_t> types;
    int32_t tr1, tr2;  // corrected curves of the receivers
  };
  // The expected curves follow from the group size: one curve per receiver without correction,
  // measured and corrected with the jump filter (2 and 4), and measured, corrected and reference
  // with two PRFs (2 and 5).
  const std::vector<Case> cases{
      {0, 0, {7, 8}, 1, 2},
      {5, Bit_Words::Set_Field(0, 16, 8, 50), {7, 8}, 2, 4},
      {1, 0, {7, 21, 8, 22}, 2, 5},
      {1, Bit_Words::Set_Bit(0, 4), {7, 21, 8, 22}, 2, 5},  // the display toggle changes nothing
  };
  for (const Case& c : cases) {
    SetUp();
    Q.Measured_Data = Meas_ZUZ_2D_Frequency;
    Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
    Q.Nb_Gates = 2;
    Q.Coded_Value_To_Frequency_For_Tr1 = Q.Coded_Value_To_Frequency_Dealiazed_TR1 = 1;
    Q.Coded_Value_To_Frequency_For_Tr2 = Q.Coded_Value_To_Frequency_Dealiazed_TR2 = 4000;  // span 1,024,000 Hz
    Q.Aliasing_Ctrl_1 = c.Aliasing_Ctrl_1;
    Q.Aliasing_Ctrl_2 = c.Aliasing_Ctrl_2;
    Record_Builder r;
    // Types 8 and 22 belong to the second receiver and get code 10, worth 40000 Hz; the first
    // receiver gets code 3, worth 3 Hz.
    for (uint8_t t : c.types) r.Add(t, {t == 8 || t == 22 ? uint8_t{10} : uint8_t{3}, 0});
    // Taken before the rooms are added, so it is the index of the first calibrated sub-block
    // whatever the number of types.
    const size_t first_cal = r.starts.size();
    r.Room(Data_Type_Frequency_Hz_10, 4).Room(Data_Type_Frequency_Hz_10, 4);
    Run_Applic::Fill_Quor_Curve(r.Done().data());
    EXPECT_EQ(Y(c.tr1, 1), 3) << c.Aliasing_Ctrl_1;
    EXPECT_EQ(Y(c.tr2, 1), 40000) << c.Aliasing_Ctrl_1;
    if (c.Aliasing_Ctrl_1 & 1) {
      EXPECT_EQ(r.I16(first_cal, 0), 30) << c.Aliasing_Ctrl_1;
      // 40000 Hz in tenths would be 400000, beyond 16 bits.
      EXPECT_EQ(r.I16(first_cal + 1, 0), 32767) << "saturates, does not wrap";
    }
  }
}

TEST_F(Curves_Test, VectorModesStoreTheReconstructedCurvesInOneStep) {
  Q.Measured_Data = Meas_ZUZ_2D_Module;
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  Q.Nb_Gates = 2;
  int32_t asked = 0;
  // Stands in for the vector reconstruction: it names curves 3 and 4 as its results and fills
  // them. It captures a local by reference, so it must not outlive the test; the reset in the next
  // SetUp removes it.
  Flow_2D3D_Services().Compute_ZUZ_MD = [&](int32_t n, int32_t& c1, int32_t& c2, int32_t&) {
    asked = n;
    c1 = 3, c2 = 4;
    Q.Quor_Curves[3].Y[1] = 1500.4, Q.Quor_Curves[3].Y[2] = -5000;
    Q.Quor_Curves[4].Y[1] = -179.96, Q.Quor_Curves[4].Y[2] = 4000;
    Q.Velocity_Record_Factor[1] = 1;
    Q.Velocity_Record_Factor[2] = 0;
    return 4;
  };
  Record_Builder r;
  r.Add(7, {0, 0}).Add(8, {0, 0}).Room(Data_Type_Velocity_mm_s, 4).Room(Data_Type_Angle_Deg_10, 4);
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(r.Type_Of(2), Data_Type_Velocity_mm_s);
  EXPECT_EQ((std::vector<int16_t>{r.I16(2, 0), r.I16(2, 1)}), (std::vector<int16_t>{1500, -5000}));
  EXPECT_EQ(r.Type_Of(3), Data_Type_Angle_Deg_10);
  // Angles are stored in tenths of a degree: -179.96 rounds to -1800, and 4000 degrees saturates
  // at 32767.
  EXPECT_EQ((std::vector<int16_t>{r.I16(3, 0), r.I16(3, 1)}), (std::vector<int16_t>{-1800, 32767}));
}

TEST_F(Curves_Test, CurvesInZuzMdTable) {
  struct Case {
    int32_t Aliasing_Ctrl_1;
    bool three;
    std::vector<int32_t> expected;  // Ns1..Ns3, Nd1..Nd3 (-7: left as it was)
  };
  const std::vector<Case> cases{
      {0, false, {1, 2, -7, 3, 4, -7}},   {0, true, {1, 2, 3, 4, 5, 6}},
      {1, false, {2, 5, -7, 7, 8, -7}},   {1, true, {2, 5, 8, 10, 11, 12}},
      {5, false, {2, 4, -7, 5, 6, -7}},   {5, true, {2, 4, 6, 8, 9, 10}},
      {4, true, {1, 2, 3, 4, 5, 6}},  // asked only, not active
  };
  for (const Case& c : cases) {
    Q.Aliasing_Ctrl_1 = c.Aliasing_Ctrl_1;
    Q.Mpx_Mode = c.three ? 0xC : 0x4;
    // With two receivers the third number of each kind must not be written, and -7 makes that
    // visible.
    std::vector<int32_t> v(6, -7);
    MD_Compute::Curves_In_ZUZ_MD(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(v, c.expected) << c.Aliasing_Ctrl_1 << " " << c.three;
  }
}

TEST_F(Curves_Test, FlowSubBlockGetsTheFlowOfTheFilteredCurve) {
  Q.Measured_Data = Meas_Velocity_Flow_Rate;
  Q.Cursor_On_Gate[1] = 3;
  Q.Cursor_On_Gate[2] = 6;
  Q.Nb_Gates = 6;
  Q.Cst_Debit_2 = 1.5;
  Record_Builder r;
  r.Add(Data_Type_Velocity, {0, 0, 1, 2, 2, 1}).Room(Data_Type_Flow_ml_min, 4);
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  EXPECT_EQ(static_cast<int32_t>(Rd32(r.bytes.data() + r.starts[1] + Sub_Block_Header)), 15);  // F = 10
  // The flow needs the filtered curve, so the filter has run during the decoding and no new values
  // remain pending.
  EXPECT_FALSE(New_Values(1));
}

TEST_F(Curves_Test, HistogramClassesCountEachGate) {
  Q.Measured_Data = Meas_Echo_Histo;
  Q.Module_Scale = 256;  // echo = byte
  Q.Histo_Nb_Classes = 4;
  // The classes go downwards from 100 in steps of 10: class 1 from 100 to 90, class 2 from 90 to
  // 80, down to class 4. Gate 2 with 95 falls into class 1 and gate 3 with 85 into class 2.
  Q.Histo_Vmax = 100;
  Q.Histo_Cell_Size = 10;
  Record_Builder r;
  r.Add(Data_Type_Echo, {150, 95, 85, 0});
  Run_Applic::Fill_Quor_Curve(r.Done().data());
  // Decodes the same record again through bytes, as Done would append another trailer. Two passes
  // make each count 2.
  Run_Applic::Fill_Quor_Curve(r.bytes.data());
  // The first index of Histo_Count is the gate, the second the class.
  EXPECT_EQ(Q.Histo_Count[1][1], 2);  // above the top: class 1
  EXPECT_EQ(Q.Histo_Count[2][1], 2);
  EXPECT_EQ(Q.Histo_Count[3][2], 2);
  EXPECT_EQ(Q.Histo_Count[4][4], 2);  // far below: the last class
  EXPECT_EQ(Q.Histo_max[4], 2);
  Q.Histo_Cell_Size = 0;  // not set up yet: nothing counted, no division
  Run_Applic::Fill_Quor_Curve(r.bytes.data());
  EXPECT_EQ(Q.Histo_Count[1][1], 2);
}

TEST_F(Curves_Test, DamagedRecordsStayInsideTheirLengthAndTheCurves) {
  Q.Measured_Data = Meas_Velocity;
  // A sub-block count running past the record is not decoded.
  Record_Builder r;
  r.Add(Data_Type_Velocity, {5, 5});
  std::vector<uint8_t>& b = r.Done();
  // Offset 2 is the count of the first sub-block. The length of the record itself stays right, so
  // it is this count that has to be checked against it.
  Record_Bytes::Wr16(b.data() + 2, 500);
  Run_Applic::Fill_Quor_Curve(b.data());
  EXPECT_EQ(Y(1, 1), 0);
  // More sub-blocks than curves: decoding stops at the 20th curve.
  Q.First_Quor_Curve[1] = 19;
  Record_Builder m;
  for (int i = 0; i < 4; ++i) m.Add(Data_Type_Echo, {static_cast<uint8_t>(i + 1)});
  Run_Applic::Fill_Quor_Curve(m.Done().data());
  // The first two sub-blocks fill curves 19 and 20 with 1 * 8 and 2 * 8; the other two have no
  // curve left.
  EXPECT_EQ(Y(19, 1), 8);
  EXPECT_EQ(Y(20, 1), 16);
}

}  // namespace
