// The get-file preview's decoding of a file's first record: which sub-block
// feeds which curve for each kind of recording, how its bytes are read, and
// what is left of a record that is cut short or does not fit the memory.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/File_Preview.h"
#include "engine/Result_Block.h"

namespace {

using File_Browse::Decode_Preview;
using File_Browse::TPreview;
using File_Browse::TPreview_Settings;

// Builds records byte by byte, hands them to Decode_Preview with chosen settings and compares the
// returned TPreview field by field. A test lists its sub-blocks as TBlock values, Record() frames
// them with lengths and trailer, and Decode() passes the bytes on with what Settings() made. The
// table in the first test pairs sub-blocks with curves; the later tests push one limit each: the
// number of points, the velocity offset and the record's own framing.
struct TBlock {
  uint8_t Type;
  std::vector<uint8_t> Data;
};

// A record as the files hold it: length, the sub-blocks, the end mark, the
// trailer with its channel byte and the length again.
std::vector<uint8_t> Record(const std::vector<TBlock>& Blocks, uint8_t Channel = 1) {
  std::vector<uint8_t> r(2);
  for (const TBlock& b : Blocks) {
    // The count goes low byte first, ahead of the type: 3000 values (0x0BB8) are stored as B8 0B.
    r.push_back(static_cast<uint8_t>(b.Data.size() & 0xFF));
    r.push_back(static_cast<uint8_t>(b.Data.size() >> 8));
    r.push_back(b.Type);
    r.insert(r.end(), b.Data.begin(), b.Data.end());
  }
  // The first two zeros are the end mark. The trailer starts as zeros too; its channel and length
  // copy are filled in below.
  r.insert(r.end(), 2 + Result_Block::Trailer_Bytes, 0);
  // The length covers the whole record, its own two fields included, so it can be taken only once
  // every byte is in place. Two bytes hold it, so a record must stay below 65536 bytes.
  const std::size_t L = r.size();
  r[0] = r[L - 2] = static_cast<uint8_t>(L & 0xFF);
  r[1] = r[L - 1] = static_cast<uint8_t>(L >> 8);
  r[L - Result_Block::Trailer_Channel] = Channel;
  return r;
}

// Decode_Preview takes the address of the last byte, not one past it, hence the - 1. Memory must
// therefore hold at least one byte.
TPreview Decode(const std::vector<uint8_t>& Memory, const TPreview_Settings& S) {
  return Decode_Preview(Memory.data(), Memory.data() + Memory.size() - 1, S);
}

// Distinct offsets, so that a curve read with another's shows.
TPreview_Settings Settings(int32_t Measured_Data, bool Dealiased, int32_t Nb_Gates) {
  // Nb_Bytes_Of_Data is not set here: a test that checks Nb_Profiles sets it itself.
  TPreview_Settings S;
  S.Measured_Data = Measured_Data;
  // Bit 0 alone tells a de-aliased recording; the other bits are the same in both kinds, so a test
  // of the whole word against zero would show.
  S.Aliasing_Ctrl_1 = 0x07081430 | (Dealiased ? 1 : 0);
  S.Nb_Gates = Nb_Gates;
  S.Velocity_Offset = 1;
  S.Tr1_Frequency_Offset = 2;
  S.Tr2_Frequency_Offset = 3;
  S.Tr3_Frequency_Offset = 4;
  return S;
}

TEST(File_Preview, Each_Kind_Takes_Its_Sub_Blocks_And_Reads_Their_Bytes) {
  struct Curve {
    int32_t Color;
    double Ymin, Ymax;
    // How many values are drawn. It can be less than the size of Y, whose tail is then zeros.
    int32_t Points;
    std::vector<double> Y;  // all Nb_X values
  };
  struct Case {
    const char* What;
    int32_t Measured_Data;
    bool Dealiased;
    int32_t Nb_Gates;
    std::vector<TBlock> Blocks;
    const char* Label;
    std::vector<Curve> Curves;
  };
  const std::vector<uint8_t> Ref{90, 90, 90};  // de-aliasing references
  // With a velocity offset of 1, the codes 10, 127 and 255 become 11, 128 (read signed, -128) and
  // 256 (wrapped, 0). The three receivers add 2, 3 and 4 instead, so 10, 20 and 30 become 12, 23
  // and 34. For IQ, 9 bytes make two samples of 4: 34 12 is 0x1234 = 4660, FF FF is -1, and the
  // third gate stays zero.
  const Case Cases[] = {
      {"velocity: signed codes after the velocity offset", 0, false, 3, {{0, {10, 127, 255}}}, "velocity",
       {{255, -128, 255, 3, {11, -128, 0}}}},
      {"velocity, de-aliased: the reference is passed over", 0, true, 3, {{20, Ref}, {0, {5, 6, 7}}}, "velocity",
       {{255, -128, 255, 3, {6, 7, 8}}}},
      {"echo: unsigned bytes", 1, false, 3, {{1, {200, 0, 17}}}, "echo", {{255, 0, 255, 3, {200, 0, 17}}}},
      {"energy, de-aliased: the reference is passed over too", 2, true, 2, {{20, Ref}, {2, {1, 2}}}, "energy",
       {{255, 0, 255, 2, {1, 2}}}},
      {"IQ: the signed I of each 4-byte sample, a partial sample dropped", 29, false, 3,
       {{29, {0x34, 0x12, 9, 9, 0xFF, 0xFF, 9, 9, 7}}}, "IQ data", {{255, 0, 2048, 2, {4660, -1, 0}}}},
      {"velocity and echo: the echo as curve 2", 30, false, 2, {{0, {1, 2}}, {1, {250, 3}}, {1, {9, 9}}},
       "velocity and echo", {{255, -128, 255, 2, {2, 3}}, {65280, 0, 255, 2, {250, 3}}}},
      {"ZUZ 2D echo: two receivers, a third block ignored", 41, false, 2, {{1, {1, 2}}, {1, {3, 4}}, {1, {5, 6}}},
       "ZUZ 2D echo", {{255, 0, 255, 2, {1, 2}}, {65280, 0, 255, 2, {3, 4}}}},
      {"ZUZ 3D velocity, de-aliased: a reference before each receiver", 62, true, 2,
       {{20, Ref}, {0, {10, 11}}, {20, Ref}, {0, {20, 21}}, {20, Ref}, {0, {30, 31}}}, "ZUZ 3D velocity",
       {{255, -128, 255, 2, {12, 13}}, {65280, -128, 255, 2, {23, 24}}, {65535, -128, 255, 2, {34, 35}}}},
      {"ZUZ 3D echo: three receivers' bytes", 61, false, 1, {{1, {7}}, {1, {8}}, {1, {9}}}, "ZUZ 3D echo",
       {{255, 0, 255, 1, {7}}, {65280, 0, 255, 1, {8}}, {65535, 0, 255, 1, {9}}}},
      {"ZUZ 3D velocity with one receiver's block: curve 1 only", 62, false, 2, {{0, {1, 2}}}, "ZUZ 3D velocity",
       {{255, -128, 255, 2, {3, 4}}}},
      {"fewer values than gates: the rest are zeros, not drawn", 0, false, 4, {{0, {1, 2}}}, "velocity",
       {{255, -128, 255, 2, {2, 3, 0, 0}}}},
      {"no gate: one point", 1, false, 0, {{1, {5, 6}}}, "echo", {{255, 0, 255, 1, {5}}}},
      {"a kind without a preview: a flat line", 7, false, 2, {{0, {1, 2}}}, "", {{255, -128, 255, 2, {0, 0}}}},
      {"no sub-block: a flat line", 0, false, 2, {}, "velocity", {{255, -128, 255, 2, {0, 0}}}},
      {"de-aliased without the velocity block: a flat line", 0, true, 2, {{20, Ref}}, "velocity",
       {{255, -128, 255, 2, {0, 0}}}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    std::vector<uint8_t> Memory = Record(c.Blocks, 3);
    const std::size_t L = Memory.size();
    Memory.insert(Memory.end(), Memory.begin(), Memory.end());  // the next record
    TPreview_Settings S = Settings(c.Measured_Data, c.Dealiased, c.Nb_Gates);
    // The profile count must come from the data size divided by the record length: 5 are expected
    // although the memory holds only two records.
    S.Nb_Bytes_Of_Data = static_cast<int64_t>(5 * L);
    const TPreview P = Decode(Memory, S);
    EXPECT_EQ(P.Record_Length, static_cast<int32_t>(L));
    EXPECT_EQ(P.Nb_Profiles, 5);
    EXPECT_EQ(P.Channel, 3);
    EXPECT_EQ(P.Dealiased, c.Dealiased);
    EXPECT_EQ(P.Kind_Label, c.Label);
    // A fatal check, because the loop below indexes P.Curves by the expected count.
    ASSERT_EQ(P.Curves.size(), c.Curves.size());
    for (std::size_t i = 0; i < c.Curves.size(); ++i) {
      SCOPED_TRACE("curve " + std::to_string(i + 1));
      const auto& Got = P.Curves[i];
      const Curve& Want = c.Curves[i];
      EXPECT_EQ(Got.No, static_cast<int32_t>(i + 1));
      EXPECT_EQ(Got.Color, Want.Color);
      EXPECT_EQ(Got.Ymin, Want.Ymin);
      EXPECT_EQ(Got.Ymax, Want.Ymax);
      EXPECT_EQ(Got.Points, Want.Points);
      EXPECT_EQ(Got.Nb_X, static_cast<int32_t>(Want.Y.size()));
      // Compares the zero tail as well, which Points alone would not cover.
      EXPECT_EQ(Got.Y, Want.Y);
    }
  }
}

TEST(File_Preview, The_Gates_Are_Capped_At_The_Plots_Points) {
  // Both the 3000 values and the 5000 gates have to exceed the cap; with fewer values Points would
  // stop at them and not at the cap.
  const std::vector<uint8_t> Memory = Record({{1, std::vector<uint8_t>(3000, 4)}});
  const TPreview P = Decode(Memory, Settings(1, false, 5000));
  ASSERT_EQ(P.Curves.size(), 1u);
  EXPECT_EQ(P.Curves[0].Nb_X, File_Browse::Preview_Points_Max);
  EXPECT_EQ(P.Curves[0].Points, File_Browse::Preview_Points_Max);
}

TEST(File_Preview, Any_Offset_A_File_Holds_Wraps_Within_The_Code) {
  const std::vector<uint8_t> Memory = Record({{0, {0, 1, 128}}});
  // The low bytes are FF, 00, FF and FF, so three of these offsets must give the same curve.
  for (const int32_t Offset : {INT32_MAX, INT32_MIN, -1, 255}) {
    SCOPED_TRACE(Offset);
    TPreview_Settings S = Settings(0, false, 3);
    S.Velocity_Offset = Offset;
    // The code plus the offset's low byte, as a signed byte.
    const auto Coded = [&](int v) -> double {
      // The offset is masked before the sum, since adding INT32_MAX to a code as int would
      // overflow. A low byte of FF turns the codes 0, 1 and 128 into -1, 0 and 127.
      return static_cast<int8_t>(static_cast<uint8_t>(v + static_cast<int>(static_cast<uint32_t>(Offset) & 0xFF)));
    };
    const std::vector<double> Want{Coded(0), Coded(1), Coded(128)};
    EXPECT_EQ(Decode(Memory, S).Curves[0].Y, Want);
  }
}

TEST(File_Preview, A_Damaged_First_Record_Gives_An_Empty_Preview) {
  const std::vector<uint8_t> Whole = Record({{0, {1, 2, 3}}});
  // Takes the record by value, so Whole stays intact for the next case. Just the leading length
  // changes; the copy in the trailer keeps the old one.
  const auto Length = [](std::vector<uint8_t> r, uint16_t L) {
    r[0] = static_cast<uint8_t>(L & 0xFF);
    r[1] = static_cast<uint8_t>(L >> 8);
    return r;
  };
  // A sub-block whose count reaches into the trailer.
  std::vector<uint8_t> Cut = Whole;
  // The data starts at byte 5, so a count equal to the whole record's size ends 5 bytes past the
  // record.
  Cut[2] = static_cast<uint8_t>(Whole.size());
  struct Case {
    const char* What;
    std::vector<uint8_t> Memory;
    bool Record;  // the length is taken: profiles and channel are given
  };
  const Case Cases[] = {
      {"length zero", Length(Whole, 0), false},
      {"length below the smallest record", Length(Whole, Result_Block::Record_Frame - 1), false},
      {"length past the memory", Length(Whole, static_cast<uint16_t>(Whole.size() + 1)), false},
      {"memory shorter than a record", std::vector<uint8_t>(Whole.begin(), Whole.begin() + 10), false},
      {"record cut before its sub-block's data", Length(Whole, Result_Block::Record_Frame + 2), true},
      {"sub-block count past the record", Cut, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    TPreview_Settings S = Settings(0, false, 3);
    S.Nb_Bytes_Of_Data = 1000;
    const TPreview P = Decode(c.Memory, S);
    // A broken sub-block does not undo the length: the last two cases keep it and lose just the
    // curve.
    EXPECT_EQ(P.Record_Length > 0, c.Record);
    if (!c.Record) {
      EXPECT_EQ(P.Nb_Profiles, 0);
      EXPECT_EQ(P.Channel, 0);
    }
    // Even without a usable record there is one curve, flat over the 3 gates of the settings.
    ASSERT_EQ(P.Curves.size(), 1u);
    EXPECT_EQ(P.Curves[0].Points, 3);
    EXPECT_EQ(P.Curves[0].Y, std::vector<double>(3, 0.0));
  }
  // With no memory at all the number of points still comes from the settings, here 2, for IQ and
  // de-aliased as well.
  const TPreview None = Decode_Preview(nullptr, nullptr, Settings(29, true, 2));
  EXPECT_EQ(None.Record_Length, 0);
  EXPECT_EQ(None.Curves[0].Y, std::vector<double>(2, 0.0));
}

}  // namespace
