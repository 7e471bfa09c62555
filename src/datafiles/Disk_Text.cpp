/*
 * Turns recorded profiles into lines of tab-separated text. A record is a chain of typed
 * sub-blocks; For_Sub_Blocks walks it, and the type byte together with the measuring mode held in
 * Q decides what is written. Make_String_Depth_And_Legende takes its headings from Columns_Of and
 * Write_Profile_Line its values from Value_Step, so both have to run under the same parameters in
 * Q for headings and values to belong together. Create_TBP_ASCI_File works apart from them: it
 * goes through the records in memory and writes time stamps and their distances.
 */
#include "datafiles/Disk_Text.h"

#include <algorithm>
#include <cstring>

#include "datafiles/Disk.h"
#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Format.h"

namespace Disk {

namespace {

using namespace Result_Block;

std::string Fixed(double v, int32_t p, int32_t d) {
  return Nv_Format::Float_To_Str(v, Nv_Format::TFloat_Format::ffFixed, p, d);
}

// The sub-blocks of a well-formed record, in order: f(type, data, n).
template <typename F>
void For_Sub_Blocks(const uint8_t* r, F f) {
  // A null record, or one shorter than its frame, leads to no call of f at all.
  if (r == nullptr) return;
  int32_t L;
  {
    uint16_t v;
    std::memcpy(&v, r, 2);
    L = v;
  }
  if (L < Record_Frame) return;
  // End leaves out the trailer and two more bytes, so f is not handed trailer bytes as data.
  const int32_t End = L - Trailer_Bytes - 2;
  int32_t pos = 2;
  while (pos + Sub_Block_Header <= End) {
    uint16_t n;
    std::memcpy(&n, r + pos, 2);
    // An empty sub-block, or one reaching past End, stops the walk. Sub-blocks already passed to f
    // stay valid.
    if (n == 0 || pos + Sub_Block_Header + n > End) break;
    f(r[pos + 2], r + pos + Sub_Block_Header, static_cast<int32_t>(n));
    pos += Sub_Block_Header + n;
  }
}

bool MD() { return Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode); }
bool Dealiasing() { return (Q.Aliasing_Ctrl_1 & 1) != 0; }
// Used for types 7 to 9 in both Columns_Of and Value_Step, so that their headings and values
// appear or vanish together.
bool Receiver_Frequencies_Shown() {
  return (Q.Measured_Data == 40 || Q.Measured_Data == 60) && !Dealiasing();
}

enum class TColumns { None, Per_Byte, Per_Two_Bytes, Spectrum, Flow, IQ };

struct TColumn_Rule {
  TColumns Kind;
  const char* Unit;
};

// The order of the tests matters: the MD table wins over the flow test, and the flow test over
// dealiasing. When a type changes here, look at Value_Step too, because headings and values are
// counted separately.
TColumn_Rule Columns_Of(uint8_t t) {
  if (MD()) {
    switch (t) {
      case 7: case 8: case 9:
        return Receiver_Frequencies_Shown() ? TColumn_Rule{TColumns::Per_Byte, "Hz"} : TColumn_Rule{TColumns::None, ""};
      case 10: case 11: case 12: return {TColumns::Per_Byte, "Amp"};
      case 16: case 17: return {TColumns::Per_Two_Bytes, "mm/s"};
      case 24: return {TColumns::Per_Two_Bytes, "Hz"};
      case 30: return {TColumns::Per_Two_Bytes, "Deg"};
      default: return {TColumns::None, ""};
    }
  }
  if (t == Data_Type_Flow_ml_min) return {TColumns::Flow, "mml/min"};
  if (Dealiasing()) {
    switch (t) {
      case 1: case 2: return {TColumns::Per_Byte, "Amp"};
      case 16: case 17: return {TColumns::Per_Two_Bytes, "mm/s"};
      case 24: return {TColumns::Per_Two_Bytes, "Hz"};
      default: return {TColumns::None, ""};
    }
  }
  switch (t) {
    case 0: return {TColumns::Per_Byte, "mm/s"};
    case 1: case 2: case 28: return {TColumns::Per_Byte, "Amp"};
    case 3: return {TColumns::Spectrum, "Amp"};
    case 6: return {TColumns::Per_Byte, "Hz"};
    // IQ: one column per stored value, as in the value lines.
    case 29: return {TColumns::IQ, "No unit"};
    default: return {TColumns::None, ""};
  }
}

// The depth of column k in mm; no depth beyond the gate table.
std::string Depth_Cell(int64_t k) {
  // Gates count from 1. Outside the table the cell is empty, but the callers still add the TAB, so
  // later columns keep their place.
  if (MD()) return k >= 1 && k <= Q.MD_Depths.High ? Fixed(Q.MD_Depths[k], 6, 2) : std::string();
  return k >= 1 && k <= Q.Depths.High ? Fixed(Q.Depths[k], 6, 2) : std::string();
}

// The spectrum axis runs from minus this value to plus this value. A period of 100, a frequency of
// 4000, a sound speed of 1500 and an angle that is neither 785 nor 1571 give d = 1,600,000 and a
// result of 937.5. A zero period or frequency gives 0 instead of a division by zero.
double Spectrum_V() {
  const int32_t a = Q.Scale_Angle == 785 ? 16 : Q.Scale_Angle == 1571 ? 8 : 4;
  const double d = static_cast<double>(Q.Prf_Periode_us) * Q.Freq_Emi * a;
  return d != 0 ? Q.Sound_Speed * 1000000.0 / d : 0.0;
}

// Values of the value line: bytes per value, 0 for none.
int32_t Value_Step(uint8_t t) {
  if (MD()) {
    switch (t) {
      case 7: case 8: case 9: return Receiver_Frequencies_Shown() ? 1 : 0;
      case 10: case 11: case 12: return 1;
      case 16: case 17: case 24: case 30: return 2;
      default: return 0;
    }
  }
  if (Dealiasing()) {
    switch (t) {
      case 1: case 2: return 1;
      case 16: case 17: case 24: return 2;
      case 18: return 4;
      default: return 0;
    }
  }
  switch (t) {
    case 0: case 1: case 2: case 3: case 6: return 1;
    case 18: return 4;
    case 29: return 2;
    default: return 0;
  }
}

void Put(os::Buffered_Writer& F, const std::string& s) { F.Write(s.data(), static_cast<int64_t>(s.size())); }

}  // namespace

std::string Asci_First_Line() {
  std::string Line = "ASCQUORV" + Release().Version_Txt + "\r\n";
  const std::string Memo = Main_Window_Services().Get_Caption("Memo_Comments");
  if (!Memo.empty()) {
    // The memo's lines, each ended by CR LF.
    std::string Text;
    size_t i = 0;
    while (i < Memo.size()) {
      size_t e = Memo.find('\n', i);
      if (e == std::string::npos) e = Memo.size();
      std::string l = Memo.substr(i, e - i);
      // A memo that already uses CR LF would otherwise end its lines with two CRs.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      Text += l + "\r\n";
      i = e + 1;
    }
    uint8_t Field[Comment_Text_Bytes];
    Uti::String_To_ByteArray(Text, Field, Comment_Text_Bytes);
    // The explicit count keeps the NUL padding, which belongs to the fixed-width field.
    Line.append(reinterpret_cast<const char*>(Field), Comment_Text_Bytes);
  }
  return Line + "\r\n";
}

std::string Make_String_Depth_And_Legende(const uint8_t* Record) {
  // The title comes before the columns but depends on them, so a first walk looks for a spectrum
  // and a second one builds the cells.
  bool Spectrum = false;
  For_Sub_Blocks(Record, [&](uint8_t t, const uint8_t*, int32_t) {
    if (Columns_Of(t).Kind == TColumns::Spectrum) Spectrum = true;
  });
  std::string Title;
  if (Spectrum)
    Title = "Spectrum at gate depth = " + Fixed(Compute::No_Gate_To_Depth_mm(Q.Cursor_On_Gate[1], Q.Skip_Gate), 5, 2) +
            " [mm] \r\n Gate depth [mm], Velocity [mm/s]\r\n";
  else
    Title = "Gate Depth [mm]\r\n";
  std::string Depth, Unit;
  For_Sub_Blocks(Record, [&](uint8_t t, const uint8_t*, int32_t n) {
    const TColumn_Rule r = Columns_Of(t);
    int32_t Count = 0;
    switch (r.Kind) {
      case TColumns::None: return;
      case TColumns::Per_Byte: Count = n; break;
      case TColumns::Per_Two_Bytes: Count = n / 2; break;
      case TColumns::Spectrum: {
        const double V = Spectrum_V();
        // N points need N - 1 steps: with V = 100 and 5 points the step is 50 and the columns read
        // -100, -50, 0, 50, 100.
        const double Step = Q.Nb_Tir_FFT > 1 ? 2 * V / (Q.Nb_Tir_FFT - 1) : 0.0;
        for (int32_t i = 0; i < n; ++i) Depth += Fixed(-V + i * Step, 8, 3) + "\t";
        for (int32_t i = 0; i < n; ++i) Unit += std::string(r.Unit) + "\t";
        return;
      }
      case TColumns::Flow:
        Depth += "Diameter = " + Fixed(Q.Flow_Diameter / 10.0, 8, 6) + "\t";
        Unit += std::string(r.Unit) + "\t";
        return;
      case TColumns::IQ: {
        // Each emission holds an I and a Q value per acquired gate: every
        // column is headed by its own gate's depth, and no depth of a gate
        // the acquisition left out is written.
        const int32_t Gates = std::clamp(Q.Nb_Gates, 1, std::max(n / 4, 1));
        // With n = 16 and 2 gates, v runs from 0 to 7 and the gates are 1, 1, 2, 2, 1, 1, 2, 2.
        // Gates is at least 1, so the remainder cannot divide by zero.
        for (int32_t v = 0; v < n / 2; ++v) {
          Depth += Depth_Cell(v / 2 % Gates + 1) + "\t";
          Unit += std::string(r.Unit) + "\t";
        }
        return;
      }
    }
    for (int32_t k = 1; k <= Count; ++k) {
      Depth += Depth_Cell(k) + "\t";
      Unit += std::string(r.Unit) + "\t";
    }
  });
  return Title + Depth + "\r\n" + Unit + "TBD [ms]\tNo block\tChannel\r\n";
}

void Write_Profile_Line(const uint8_t* Record, os::Buffered_Writer& F) {
  std::string Cells;
  Cells.reserve(8192);
  For_Sub_Blocks(Record, [&](uint8_t t, const uint8_t* Data, int32_t n) {
    const int32_t Step = Value_Step(t);
    if (Step == 0) return;
    // i is a byte offset, not a value index; an incomplete value at the end of the data is
    // dropped.
    for (int32_t i = 0; i + Step <= n; i += Step) {
      double v;
      Cells += Compute::Calibre_Value(v, Data, i, t);
      Cells += '\t';
      // Long lines go out in pieces, so Cells stays small however many values a record holds.
      if (Cells.size() >= 4096) {
        Put(F, Cells);
        Cells.clear();
      }
    }
  });
  // These cells stand under the TBD, No block and Channel headings, and they close the line even
  // when no sub-block gave a value.
  Cells += Fixed(Uti::Read_Time_Stamp(Record), 8, 2) + "\t" + std::to_string(Uti::Get_No_Block_In_Profile(Record)) +
           "\t" + std::to_string(Uti::Get_Mpx_No_Channel_In_Profile(Record)) + "\r\n";
  Put(F, Cells);
}

int32_t Create_TBP_ASCI_File() {
  try {
    os::Buffered_Writer F;
    F.Rewrite_Atomic(Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName) + "_TBP.ADD");
    // Previous lives outside the block loop, so distances run on across block borders. It starts
    // at 0, so stamps 10.0 and 25.5 give distances 10.0 and 15.5.
    double Previous = 0;
    const int32_t n = Blocks_In_Memory();
    for (int32_t b = 1; b <= n; ++b)
      For_Block_Records(b, [&](uint8_t* p) {
        const double t = Uti::Read_Time_Stamp(p);
        Put(F, Fixed(t, 8, 1) + "\t" + Fixed(t - Previous, 8, 1) + "\r\n");
        Previous = t;
      });
    // Closing inside the try lets a failure at this point be logged and shown like any other write
    // failure.
    F.Close();
    return 0;
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("Create_TBP_ASCI_File: ") + e.what());
    Show_Write_Failure({e.Reason(), {}});
    return 1;
  }
}

}  // namespace Disk
