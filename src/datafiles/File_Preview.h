#pragma once
// The get-file chooser's preview of a measurement file, decoded apart from
// its drawing: the kind of the recording, the profile count, the first
// record's channel and up to three curves of its first sub-blocks.
//   File_Browse::TPreview P = File_Browse::Decode_Preview(
//       Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max, File_Browse::TPreview_Settings::Of_Q());
#include <cstdint>
#include <string>
#include <vector>

namespace File_Browse {

// How a curve's sub-block is read: signed velocity codes after an offset,
// unsigned bytes, the 16-bit I of 4-byte IQ samples, or nothing (a flat
// line of zeros).
enum class TPreview_Values { Coded, Bytes, IQ, Zero };

// The most points a preview curve has (the preview plot's own limit).
constexpr int32_t Preview_Points_Max = 2048;

// What the preview is decoded with: the file's settings as the read left them.
struct TPreview_Settings {
  int32_t Measured_Data = 0;
  int32_t Aliasing_Ctrl_1 = 0;
  int32_t Nb_Gates = 0;
  int32_t Velocity_Offset = 0;
  int32_t Tr1_Frequency_Offset = 0;
  int32_t Tr2_Frequency_Offset = 0;
  int32_t Tr3_Frequency_Offset = 0;
  int64_t Nb_Bytes_Of_Data = 0;  // the file's profile records, in bytes

  // Q's and the last read file's.
  static TPreview_Settings Of_Q();
};

// One curve over gates 1 .. Nb_X: Y holds Nb_X values, the first Points of
// them drawn.
struct TPreview_Curve {
  int32_t No = 0;  // 1 .. 3
  int32_t Color = 0;
  TPreview_Values Values = TPreview_Values::Zero;
  int32_t Nb_X = 0;
  int32_t Points = 0;
  std::vector<double> Y;
  double Ymin = 0, Ymax = 0;
};

struct TPreview {
  std::string Kind_Label;   // "velocity", "echo", ...; "" for an unknown kind
  int32_t Record_Length = 0;  // 0: no whole record at the memory's start
  int64_t Nb_Profiles = 0;  // the file's data bytes over the record's length
  int32_t Channel = 0;      // of the record, when there is one
  bool Dealiased = false;
  std::vector<TPreview_Curve> Curves;  // curve 1 always, then 2 and 3 when the record has them
};

// Decodes the preview of the record at Record, in memory up to Last (its
// last byte): any bytes give a preview, reading nothing outside the record
// and the memory.
TPreview Decode_Preview(const uint8_t* Record, const uint8_t* Last, const TPreview_Settings& S);

}  // namespace File_Browse
