// The get-file panel's preview of a measurement file: the header and first
// profile read as the chooser reads them (Read_Measure(-2)), then the
// preview decoded from that record, once with the settings the file gives
// and once with the kind of recording and the de-aliasing bit the input's
// first byte picks, so that every curve kind meets every record. The
// preview's own promises are checked: curve 1 always, every curve within the
// gates and the plot's points, nothing decoded without a whole record.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Fuzz_Support.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/File_Preview.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"

namespace {

// Every kind the preview tells apart, and one it does not know.
constexpr std::int32_t Kinds[] = {0, 1, 2, 29, 30, 31, 32, 33, 36, 40, 41, 42, 43, 50, 60, 61, 62, 63, 7};

void Check(bool Holds) {
  if (!Holds) __builtin_trap();
}

void Decode(const File_Browse::TPreview_Settings& S) {
  const File_Browse::TPreview P = File_Browse::Decode_Preview(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max, S);
  const std::int64_t Memory = Q.Ptr_Mem_Pro_Base != nullptr ? Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1 : 0;
  Check(P.Record_Length == 0 || (P.Record_Length >= Result_Block::Record_Frame && P.Record_Length <= Memory));
  Check(P.Record_Length > 0 || (P.Nb_Profiles == 0 && P.Channel == 0));
  Check(!P.Curves.empty() && P.Curves.size() <= 3 && P.Curves[0].No == 1);
  for (const File_Browse::TPreview_Curve& c : P.Curves) {
    Check(c.Nb_X >= 1 && c.Nb_X <= File_Browse::Preview_Points_Max);
    Check(c.Y.size() == static_cast<std::size_t>(c.Nb_X));
    Check(c.Points >= 0 && c.Points <= c.Nb_X);
    Check(c.Ymin < c.Ymax);
    for (double y : c.Y) Check(y >= -32768 && y <= 32767);
    if (P.Record_Length == 0) {
      for (double y : c.Y) Check(y == 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader in(data, size);
  const std::uint8_t Pick = in.Byte();
  quor_fuzz::Write_File("run.bdd", in.Rest());
  Q.Last_Used_Directory = quor_fuzz::Program_Dir();
  Q.Last_Used_FileName = "run";
  Q.Batch_Process_In_Progress = true;
  // Whatever the read answers, the preview decodes what the memory holds.
  (void)Disk::Read_Measure(-2);
  File_Browse::TPreview_Settings S = File_Browse::TPreview_Settings::Of_Q();
  Decode(S);
  S.Measured_Data = Kinds[(Pick & 0x7F) % std::size(Kinds)];
  S.Aliasing_Ctrl_1 = (S.Aliasing_Ctrl_1 & ~1) | (Pick >> 7);
  Decode(S);
  return 0;
}
