#include "instrument/Sharc_Results.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "instrument/Board_Uti.h"
#include "instrument/FTDI_USB.h"
#include "platform/os/Clock.h"
#include "widgets/Nv_Timer.h"

namespace Sharc {

namespace {

// The stopwatch counts microseconds in 32 bits: a longer time-out would
// never be seen to pass.
constexpr int64_t Longest_Wait_us = 2'000'000'000;

// ---- RynC, RynD

constexpr uint8_t Fifo_Not_Empty = 0x20;  // SX status bit
constexpr int32_t Trigger_Slice_ms = 50;
constexpr int64_t Shortest_Wait_ms = 1000;
constexpr int64_t Sound_Speed_Wait_ms = 5000;
// The byte count of board command 6 is a 16-bit field.
constexpr int32_t Largest_Piece = 0xFFFF;

// ---- RynE

constexpr uint8_t Ready_Line = 0x40;  // low GPIO input: low while results wait
constexpr uint8_t Read_Low_Gpio = 0x81;
// The low GPIO byte with the chip-select line (bit 3) low, then high again.
constexpr std::array<uint8_t, 3> Chip_Select_Low = {0x80, 0x11, 0x1B};
constexpr std::array<uint8_t, 3> Chip_Select_High = {0x80, 0x19, 0x1B};
// Clocks bytes in on the rising edge, least significant bit first; one
// command moves at most this many.
constexpr uint8_t Read_Bytes = 0x28;
constexpr int64_t Largest_Read = 65536;
constexpr int64_t Header_Bytes = 4;
constexpr int64_t Frame_Bytes = 16;
constexpr int64_t Shortest_Wait_us = 5'000'000;

TMain_Window_Services& W() { return Main_Window_Services(); }

bool Untimed_Trigger_Wait() { return Bit_Words::Trigger_On(Q.Trigger_Mode) && Q.Pre_Trigger_Nb_Profiles == 0; }


// ---- When the next result can come
//
// The DSP makes one result every Approx_TBP_us at the most (its emissions
// alone take that long). Once a poll found no result just before one came,
// the next one cannot come before that period after that poll: until
// shortly before then the reader waits for the window messages instead of
// polling the USB link. What does not run at one steady period polls at
// once, as it always did: the first read after a boot, a read that left
// results behind, triggered and multiplexed runs (and 2D/3D), IQ and
// sound-speed results.

// The DSP's clock and ours differ a little; the last polls start this much
// earlier than the period allows (plus a sixteenth of the period).
constexpr int64_t Result_Margin_us = 1000;

struct TNext_Result {
  std::unique_ptr<TNv_Timer_V2> Since_Found;  // started when the last result was found
  int64_t Empty_Before_us = 0;               // the empty poll came that long before
  int32_t Approx_TBP_us = 0;                 // the period then
  decltype(Q.USB_Handle) Device{};           // on this device
  bool Known = false;
};
TNext_Result& Next_Result() {
  static TNext_Result n;
  return n;
}

bool Steady_Results() {
  return Q.Approx_TBP_us > 0 && Q.Measured_Data != Meas_IQ_Acquisition && Q.Measured_Data != Meas_Sound_Speed &&
         !Bit_Words::Trigger_On(Q.Trigger_Mode) && !Bit_Words::Mpx_On(Q.Mpx_Mode) && !Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode);
}

// 0 once the next result can have come; Err_Interrupted when a command was
// posted meanwhile.
int32_t Hold_Until_A_Result_Can_Come() {
  TNext_Result& n = Next_Result();
  if (!n.Known || !Steady_Results() || n.Approx_TBP_us != Q.Approx_TBP_us || n.Device != Q.USB_Handle) return 0;
  // On the tests' virtual clock the readers poll as they always did.
  if (!os::Current_Clock().Blocking_Waits()) return 0;
  const int64_t tbp = Q.Approx_TBP_us;
  const int64_t earliest = tbp - tbp / 16 - Result_Margin_us;
  const int64_t gone = int64_t{n.Since_Found->Get_Delta_Time_us()} + n.Empty_Before_us;
  if (gone >= earliest) return 0;
  const auto hold = static_cast<uint32_t>(earliest - gone);
  return Board_Uti::Timer(Q.Waiting_Timer).wait(hold, true, Q.Execution_Code.Watched()) != 0 ? Err_Interrupted : 0;
}

// A result was found: Empty_Seen_us before, a poll found none (-1: none did);
// Emptied: no result was left behind.
void Result_Found(int64_t Empty_Seen_us, bool Emptied) {
  TNext_Result& n = Next_Result();
  n.Known = Empty_Seen_us >= 0 && Emptied;
  if (!n.Known) return;
  if (!n.Since_Found) n.Since_Found = std::make_unique<TNv_Timer_V2>();
  n.Since_Found->Start();
  n.Empty_Before_us = Empty_Seen_us;
  n.Approx_TBP_us = Q.Approx_TBP_us;
  n.Device = Q.USB_Handle;
}

int64_t Result_Buffer_Bytes() { return static_cast<int64_t>(Q.Tmp_Profile_Data.size()); }

int32_t Refuse(const std::string& Where, const std::string& What) {
  return Info::Err_Log(Err_DSP_TimeOut, "In " + Where + ": " + What);
}

// ---- RynC, RynD

// The board's wait for data, in whole milliseconds.
int32_t Fifo_Time_Out_ms() {
  int64_t ms;
  if (Q.Measured_Data == Meas_Sound_Speed)
    ms = Sound_Speed_Wait_ms;
  else if (Q.Measured_Data == Meas_IQ_Acquisition)
    ms = int64_t{Q.Nprf} * 5 * Q.Prf_Periode_us / 1000;
  else
    ms = (int64_t{Q.Nstb} + Q.Nprf) * 10 * Q.Prf_Periode_us / 1000;
  return static_cast<int32_t>(std::clamp(ms, Shortest_Wait_ms, Longest_Wait_us / 1000));
}

// Waits until the FIFO holds data: 0, -203 or -6. Empty_Seen_us as
// Board_Uti::Wait_FiFo_Not_Empty gives it.
int32_t Wait_For_Data(int64_t& Empty_Seen_us) {
  Empty_Seen_us = -1;
  if (const int32_t r = Hold_Until_A_Result_Can_Come(); r != 0) return r;
  if (!Untimed_Trigger_Wait()) return Board_Uti::Wait_FiFo_Not_Empty(Fifo_Time_Out_ms(), &Empty_Seen_us);
  int32_t r;
  do {
    r = Board_Uti::Wait_FiFo_Not_Empty(Trigger_Slice_ms);
  } while (r == Err_DSP_TimeOut);
  if (r == Err_Interrupted) return r;
  if (r != 0) return Board_Uti::Wait_FiFo_Not_Empty(Fifo_Time_Out_ms());
  // The trigger came: what the recorder holds from now on is its record.
  W().Set_Caption("Btn_Recorder_ClearAll", "Clear and restart");
  return 0;
}

// ---- RynE

// The level of the low GPIO byte.
uint8_t Low_Gpio() {
  FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, &Read_Low_Gpio, 1);
  uint8_t level = 0;
  FTDI_USB::USB_Read(Q.USB_Handle, &level, 1);
  return level;
}

// One chip-select frame reading L bytes to To: the reads of one command at
// most, one after the other while the line stays low.
void Spi_Read(uint8_t* To, int64_t L) {
  std::vector<uint8_t> frame(Chip_Select_Low.begin(), Chip_Select_Low.end());
  for (int64_t done = 0; done < L; done += Largest_Read) {
    const auto last = static_cast<uint32_t>(std::min(L - done, Largest_Read) - 1);
    frame.insert(frame.end(), {Read_Bytes, static_cast<uint8_t>(last & 0xFF), static_cast<uint8_t>(last >> 8)});
  }
  frame.insert(frame.end(), Chip_Select_High.begin(), Chip_Select_High.end());
  FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, frame.data(), static_cast<int32_t>(frame.size()));
  for (int64_t done = 0; done < L; done += Largest_Read)
    FTDI_USB::USB_Read(Q.USB_Handle, To + done, static_cast<int32_t>(std::min(L - done, Largest_Read)));
}

}  // namespace

void Forget_Result_Timing() { Next_Result().Known = false; }

int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) {
  static const std::string Where = "Read_Result_ADSP21262";
  Q.Timing_Jitter_Flag = Bit_Words::Clear_Bit(Q.Timing_Jitter_Flag, 0);
  const bool IQ = Q.Measured_Data == Meas_IQ_Acquisition;
  int32_t piece = Bytes_Pro_Transfert;
  int64_t total = 0;  // IQ: the bytes of the whole transfer
  if (IQ) {
    total = (int64_t{std::max(Bytes_Pro_Transfert, 0)} / Result_Block::IQ_Piece_Bytes + 1) *
            Result_Block::IQ_Piece_Bytes;
    piece = Result_Block::IQ_Piece_Bytes;
  }
  if (piece < 1 || piece > Largest_Piece)
    return Refuse(Where, std::to_string(piece) + " bytes per result cannot be asked of the board");
  if (std::max<int64_t>(total, piece) > Result_Buffer_Bytes())
    return Refuse(Where, "a result of " + std::to_string(std::max<int64_t>(total, piece)) +
                             " bytes does not fit in the result buffer");

  int64_t empty_seen_us = -1;
  const int32_t r = Wait_For_Data(empty_seen_us);
  if (r < 0) {
    Forget_Result_Timing();
    return r;
  }

  const auto count_bytes = static_cast<uint32_t>(piece);
  Board_Uti::Send_Command({6, static_cast<uint8_t>(count_bytes & 0xFF), static_cast<uint8_t>(count_bytes >> 8),
                           static_cast<uint8_t>(static_cast<uint32_t>(SX_Timer_ms) & 0xFF)});
  const bool Empty_It = Clear_FiFo_Flg;
  const int32_t Most = std::max(Q.Max_Profile_In_FiFo, 1);
  // Each piece comes with the SX status byte behind it.
  std::vector<uint8_t> in(static_cast<size_t>(piece) + 1);
  int64_t offset = 0;
  int32_t count = 0;
  for (;;) {
    if (offset + piece > Result_Buffer_Bytes())
      return Refuse(Where, "the FIFO holds more results than the result buffer takes (" + std::to_string(count) +
                               " read)");
    Board_Uti::USB_Read(in.data(), piece + 1);
    std::copy_n(in.begin(), piece, Q.Tmp_Profile_Data.begin() + offset);
    offset += piece;
    Q.SX_Port_B = in[static_cast<size_t>(piece)];
    const bool more = (Q.SX_Port_B & Fifo_Not_Empty) != 0;
    if (!more || !Empty_It) Result_Found(empty_seen_us, !more);
    if (IQ) {
      if (offset < total) continue;
      Clear_FiFo_Flg = !more;
      return Q.Acqui_IQ_Nprf;
    }
    ++count;
    if (!Empty_It) {
      Clear_FiFo_Flg = !more;
      return count;
    }
    if (!more) {
      Q.Timing_Jitter_Flag = Bit_Words::Clear_Bit(Q.Timing_Jitter_Flag, 0);
      Clear_FiFo_Flg = true;
      return count;
    }
    if (count >= Most) {
      // The FIFO was full: results may have been lost.
      Q.Timing_Jitter_Flag = Bit_Words::Set_Bit(Q.Timing_Jitter_Flag, 0);
      Clear_FiFo_Flg = false;
      return count;
    }
  }
}

int32_t Read_Result_ADSP21488() {
  static const std::string Where = "Read_Result_ADSP21488";
  const int64_t time_out_us =
      std::clamp<int64_t>(5 * int64_t{Q.Approx_TBP_us}, Shortest_Wait_us, Longest_Wait_us);
  if (const int32_t r = Hold_Until_A_Result_Can_Come(); r != 0) return r;
  TNv_Timer_V2& timer = Board_Uti::Timer(Q.Waiting_Timer);
  timer.Start();
  const bool untimed = Untimed_Trigger_Wait();
  int64_t empty_poll_at = -1;
  for (;;) {
    const uint32_t poll_at = timer.Get_Delta_Time_us();
    if ((Low_Gpio() & Ready_Line) == 0) break;
    empty_poll_at = poll_at;
    W().Process_Messages();
    if (Q.Execution_Code != Cmd_None) {
      Forget_Result_Timing();
      return Err_Interrupted;
    }
    if (!untimed && timer.Get_Delta_Time_us() >= time_out_us) {
      Forget_Result_Timing();
      return Info::Err_Log(Err_DSP_TimeOut, "In Read_Result_ADSP21488 at line 1384");
    }
  }
  Result_Found(empty_poll_at < 0 ? -1 : timer.Get_Delta_Time_us() - empty_poll_at, true);

  std::array<uint8_t, Header_Bytes> head{};
  Spi_Read(head.data(), Header_Bytes);
  const int32_t n = head[0];
  const bool IQ = Q.Measured_Data == Meas_IQ_Acquisition;
  const int64_t S = std::max(Q.Sharc_Nbytes_To_Read, 0);
  const int64_t T = (n * S + (IQ ? Header_Bytes : 1) + Frame_Bytes - 1) / Frame_Bytes * Frame_Bytes;
  const int64_t L = T - Header_Bytes;
  // The count byte is dropped, and the IQ transfer's whole header.
  const int64_t kept = IQ ? 0 : Header_Bytes - 1;
  if (kept + L > Result_Buffer_Bytes())
    return Refuse(Where, std::to_string(n) + " results of " + std::to_string(S) +
                             " bytes announced, more than the result buffer holds");
  std::copy_n(head.begin() + 1, kept, Q.Tmp_Profile_Data.begin());
  Spi_Read(Q.Tmp_Profile_Data.data() + kept, L);
  if (!Uti::Mpx_Simultaneous()) return n;
  return n * std::clamp(Q.Mpx_Nb_Used_Channels, 1, Nb_Channels);
}

}  // namespace Sharc
