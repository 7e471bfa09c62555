/*
 * Turns the first record of a measurement file into plain curve data for the chooser's preview,
 * with no drawing. The record is checked for length and split into its sub-blocks, the recording
 * kind picks how the first curve is read, and the curves are then taken from sub-blocks at fixed
 * steps. The decoding works from a settings copy, so the global state is touched only where that
 * copy is made. Bad or short input shrinks the result to zeros or fewer curves instead of failing.
 */
#include "datafiles/File_Preview.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "datafiles/Disk_Read.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"

namespace {

// Preview colours.
constexpr int32_t Curve_1_Color = 255;
constexpr int32_t Curve_2_Color = 65280;
// Red is the lowest byte, so 65280 (0x00FF00) is green and 65535 (0x00FFFF) is yellow.
constexpr int32_t Curve_3_Color = 65535;

struct TSub_Block {
  int32_t Offset;  // of the data, from the record's start
  int32_t Count;
  uint8_t Type;
};

// The sub-blocks of the record at p (L bytes), in order, as far as they lie
// whole before the end mark and the trailer.
std::vector<TSub_Block> Sub_Blocks(const uint8_t* p, int32_t L) {
  std::vector<TSub_Block> r;
  const int32_t End = L - 2 - Result_Block::Trailer_Bytes;
  // The record opens with its own 16-bit length, so the first sub-block header starts at byte 2.
  int32_t pos = 2;
  while (pos + Result_Block::Sub_Block_Header <= End) {
    const int32_t N = Record_Bytes::Rd16(p + pos);
    if (N == 0) break;
    const int32_t Data = pos + Result_Block::Sub_Block_Header;
    // A block running past the end stops the walk, and the blocks found before it are kept.
    if (N > End - Data) break;
    r.push_back({Data, N, p[pos + 2]});
    pos = Data + N;
  }
  return r;
}

using TValues = File_Browse::TPreview_Values;

struct TCurve_Kind {
  const char* Label;
  TValues Values;
};

// Settles the label and the reading of curve 1 only; Decode_Preview chooses those of curves 2 and
// 3 itself.
TCurve_Kind Curve_Kind_Of(int32_t Measured_Data) {
  switch (Measured_Data) {
    case 0: return {"velocity", TValues::Coded};
    case 30: return {"velocity and echo", TValues::Coded};
    case 31: return {"velocity and energy", TValues::Coded};
    case 32: return {"Velocity and Gate FFT", TValues::Coded};
    case 33: return {"Velocity and V(t)", TValues::Coded};
    case 36: return {"Velocity and flow rate", TValues::Coded};
    case 40: return {"ZUZ 2D Doppler frequency", TValues::Coded};
    case 42: return {"ZUZ 2D velocity", TValues::Coded};
    case 43: return {"ZUZ 2D Module and Phase", TValues::Coded};
    case 50: return {"Velocity and history", TValues::Coded};
    case 60: return {"ZUZ 3D Doppler frequency", TValues::Coded};
    case 62: return {"ZUZ 3D velocity", TValues::Coded};
    case 63: return {"ZUZ 3D Module and Phase", TValues::Coded};
    case 1: return {"echo", TValues::Bytes};
    case 2: return {"energy", TValues::Bytes};
    case 41: return {"ZUZ 2D echo", TValues::Bytes};
    case 61: return {"ZUZ 3D echo", TValues::Bytes};
    case 29: return {"IQ data", TValues::IQ};
    default: return {"", TValues::Zero};
  }
}

bool Is_One_Of(int32_t v, std::initializer_list<int32_t> Set) { return std::find(Set.begin(), Set.end(), v) != Set.end(); }

// Preview curve No from a sub-block's data (none: zeros) over gates
// 1 .. Nb_Gates; the block lies inside the record (Sub_Blocks).
File_Browse::TPreview_Curve Decode_Curve(int32_t No, int32_t Color, int32_t Nb_Gates, const uint8_t* Record,
                                         const TSub_Block* Block, TValues Values, int32_t Offset) {
  File_Browse::TPreview_Curve c;
  // At least one point, so a gate count of 0 still gives a drawable curve, and 5000 gates are cut
  // to 2048.
  const int32_t n = std::clamp(Nb_Gates, 1, File_Browse::Preview_Points_Max);
  c.No = No;
  c.Color = Color;
  c.Values = Values;
  c.Nb_X = n;
  // Gates the block doesn't reach keep this zero; Points then tells how many values are real.
  c.Y.assign(static_cast<std::size_t>(n), 0.0);
  c.Points = n;
  c.Ymin = -128, c.Ymax = 255;
  if (Values == TValues::Bytes) c.Ymin = 0;
  if (Values == TValues::IQ) c.Ymin = 0, c.Ymax = 2048;
  if (Block != nullptr && Values != TValues::Zero) {
    const uint8_t* d = Record + Block->Offset;
    // An IQ sample takes 4 bytes: a 10-byte block holds 2 points, and its last 2 bytes are
    // ignored.
    const int32_t Available = Values == TValues::IQ ? Block->Count / 4 : Block->Count;
    c.Points = std::min(n, Available);
    for (int32_t i = 0; i < c.Points; ++i) {
      double v = 0;
      // For a coded byte of 100 and an offset of 50, the sum 150 reads as -106. An offset of -1
      // becomes 255 and so lowers the code by one.
      switch (Values) {
        // The offset wraps within the byte as the code does; any offset a
        // file holds adds without overflow.
        case TValues::Coded: v = static_cast<int8_t>(static_cast<uint8_t>(d[i] + static_cast<uint8_t>(Offset))); break;
        case TValues::Bytes: v = d[i]; break;
        case TValues::IQ: v = static_cast<int16_t>(Record_Bytes::Rd16(d + 4 * i)); break;
        case TValues::Zero: break;
      }
      c.Y[static_cast<std::size_t>(i)] = v;
    }
  }
  return c;
}

}  // namespace

namespace File_Browse {

// Call it after the file has been read, since both the settings in Q and the byte count are those
// of the last read.
TPreview_Settings TPreview_Settings::Of_Q() {
  TPreview_Settings S;
  S.Measured_Data = Q.Measured_Data;
  S.Aliasing_Ctrl_1 = Q.Aliasing_Ctrl_1;
  S.Nb_Gates = Q.Nb_Gates;
  S.Velocity_Offset = Q.Velocity_Offset;
  S.Tr1_Frequency_Offset = Q.Tr1_Frequency_Offset;
  S.Tr2_Frequency_Offset = Q.Tr2_Frequency_Offset;
  S.Tr3_Frequency_Offset = Q.Tr3_Frequency_Offset;
  S.Nb_Bytes_Of_Data = Disk::Nb_Bytes_of_Data_In_File;
  return S;
}

TPreview Decode_Preview(const uint8_t* Record, const uint8_t* Last, const TPreview_Settings& S) {
  TPreview P;
  // A length field below the smallest record or past the memory is no
  // record: no profile count, no channel, no data.
  const int32_t L = Result_Block::Whole_Record_Length(Record, Last);
  P.Record_Length = L;
  // Takes every record to be as long as the first and drops a partial last one: 10000 bytes at 300
  // each count as 33.
  P.Nb_Profiles = L > 0 ? S.Nb_Bytes_Of_Data / L : 0;
  P.Channel = L > 0 ? Uti::Get_Mpx_No_Channel_In_Profile(Record) : 0;
  P.Dealiased = (S.Aliasing_Ctrl_1 & 1) != 0;

  const int32_t md = S.Measured_Data;
  const TCurve_Kind Kind = Curve_Kind_Of(md);
  P.Kind_Label = Kind.Label;
  const std::vector<TSub_Block> Blocks = L > 0 ? Sub_Blocks(Record, L) : std::vector<TSub_Block>{};
  // Null past the last sub-block, which turns curve 1 into a line of zeros and leaves curves 2 and
  // 3 out.
  const auto Block_At = [&](std::size_t i) { return i < Blocks.size() ? &Blocks[i] : nullptr; };
  const bool Receivers = Mode_Traits::Traits_Of(md).Receivers > 0;
  // Under de-aliasing a reference sub-block comes before the first curve's
  // and, with several receivers, before each receiver's.
  const std::size_t Step = P.Dealiased && Receivers ? 2 : 1;
  // The curves' sub-blocks are thus 0, 1, 2 without de-aliasing, 1, 2, 3 with it, and 1, 3, 5 with
  // it and several receivers.
  std::size_t i = P.Dealiased ? 1 : 0;
  const int32_t Offset_1 = Receivers ? S.Tr1_Frequency_Offset : S.Velocity_Offset;
  P.Curves.push_back(Decode_Curve(1, Curve_1_Color, S.Nb_Gates, Record, Block_At(i), Kind.Values, Offset_1));

  i += Step;
  // Kinds in neither list, such as 32 or 50, show one curve even when the record holds more
  // sub-blocks.
  if (const TSub_Block* b = Block_At(i)) {
    if (Is_One_Of(md, {30, 31, 41, 61}))
      P.Curves.push_back(Decode_Curve(2, Curve_2_Color, S.Nb_Gates, Record, b, TValues::Bytes, 0));
    else if (Is_One_Of(md, {40, 42, 43, 60, 62, 63}))
      P.Curves.push_back(Decode_Curve(2, Curve_2_Color, S.Nb_Gates, Record, b, TValues::Coded, S.Tr2_Frequency_Offset));
  }
  i += Step;
  // Only the 3D kinds reach a third curve; 61 is echo, read as unsigned bytes without an offset.
  if (const TSub_Block* b = Block_At(i)) {
    if (md == 61)
      P.Curves.push_back(Decode_Curve(3, Curve_3_Color, S.Nb_Gates, Record, b, TValues::Bytes, 0));
    else if (Is_One_Of(md, {60, 62, 63}))
      P.Curves.push_back(Decode_Curve(3, Curve_3_Color, S.Nb_Gates, Record, b, TValues::Coded, S.Tr3_Frequency_Offset));
  }
  return P;
}

}  // namespace File_Browse
