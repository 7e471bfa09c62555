#pragma once
// An emulated instrument behind usb::Ftdi_Driver, on a virtual clock: the
// devices of the bus, the microcontroller (SX) of the RynC/RynD board with
// its command parser, port images, front-end registers, TGC memories,
// programmable filter and PLD, the RynE's MPSSE engine with its GPIO
// bytes, and the DSPs' result side (TEmu_Dsp). It answers byte for byte as
// the instruments do, records every byte the host sends, and fails on
// request.
//
// Time: every driver call advances the virtual clock by Call_ns (a bus scan,
// Create_Device_Info_List, by Scan_ns), so that the host's polling loops end;
// a read finding fewer bytes than asked also waits its whole read time-out
// (as the driver's blocking read does), and so does a Time_Out fault. Events
// scheduled at a virtual time (unplug, replug) take effect at the first call
// at or after that time. os::Sleep_ms on the installed virtual clock moves
// time too.
//
// Devices are kept in a vector that holds 16 without moving: the references
// the Add_ functions return stay valid up to that many devices.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Clock.h"
#include "platform/usb/Ftdi_Driver.h"

namespace quor_test {

// What stands behind a device of the list.
enum class TEmu_Kind {
  SX_Board,   // FT245 FIFO to the microcontroller of a RynC or RynD
  MPSSE,      // FT2232H channel A of a RynE (MPSSE engine, GPIO, later SPI)
  Idle,       // FT2232H channel B of a RynE, or a foreign device: accepts
              // writes, never answers
};

// The driver calls, to aim faults and to read the transcript.
enum class TEmu_Call {
  Create_List, Get_List, Open, Close, Reset, Set_Timeouts, Set_Latency,
  Set_Bit_Mode, Set_Retry_Count, Purge, Queue_Status, Read, Write, Reset_Port,
};
const char* Call_Name(TEmu_Call c);

// A fault for one call of a kind.
struct TEmu_Fault {
  enum TKind {
    Driver_Error,  // the call returns Status (below) and does nothing
    Short_Read,    // a read delivers at most Bytes; the rest stays queued
                   // (visible to the queue status)
    Time_Out,      // a read delivers nothing and waits its time-out; the
                   // bytes stay queued (a write: accepts nothing and waits
                   // the write time-out)
    Short_Write,   // a write accepts Bytes only (the device sees only them)
  };
  TEmu_Call Call = TEmu_Call::Read;
  TKind Kind = Driver_Error;  // a read-only or write-only kind aimed at
                              // another call does nothing
  int32_t Nth = 1;      // the Nth call of that kind from now (1: the next)
  int32_t Repeat = 1;   // how many consecutive calls from the Nth (0: all)
  std::uint32_t Bytes = 0;
  usb::Status Status = usb::Status::Io_Error;
};

// The PLD (ispLSI 2032E) of the SX board, modelled at ISP instruction level.
// Its port listens while port A bit 1 is clear (enabling or disabling it
// puts the state machine in Idle); while it is off commands 7 to 14 only set
// the ports, and command 9 reads zeros. The state machine: 13 goes to Idle;
// 12 goes Idle -> Shift -> Execute -> Shift; 11 takes an instruction in
// Shift and goes to Execute. In Execute, command 7 with MODE and SDI low runs
// the instruction (17 loads the signature into the data register, 10/11 the
// first/second half of the addressed row, 16 erases, 15/7/8 program the
// signature/row halves from it), with both high goes back to Shift (the end
// of a programming pulse), with MODE alone high to Idle. Under instruction 1
// command 14 sets the row; under instruction 2 command 10 loads the 20-byte
// data register and command 9 shifts it out.
struct TEmu_Pld {
  std::array<std::uint8_t, 20> Signature{};
  std::array<std::uint8_t, 134 * 40> Fuses{};  // row r (1-based) at (r-1)*40, two halves of 20
  int32_t Erase_Count = 0;
  int32_t Program_Count = 0;  // program steps (instructions 15, 7, 8) executed
  // Erasing sets every bit (0xFF); programming can only clear bits, so a row
  // programmed without an erase keeps the zeros it had.
  std::vector<std::uint8_t> Instructions;  // every instruction shifted in state Shift
  // ISP commands that came out of sequence (an instruction outside the Shift
  // state, data or an address under the wrong instruction, a row out of
  // range): a host that drives the state machine rightly leaves it at 0.
  int32_t Isp_Errors = 0;
};

// The microcontroller of the RynC/RynD board and what it drives. Its parser
// takes the written bytes as one stream, so a command may be split across
// writes or several joined in one. Replies: command 1 the two port values as
// read back, 3 (echo flag non-zero) the port read back, its port A having
// four lines (value & 0x0F) and port B eight, each XORed with Echo_Xor_*; 4
// the status; 5, 16, 17 the ack; 9 its n bytes; 19 the version; the others
// nothing. A TGC channel byte above 9 stores nothing (the ack still comes).
// Command 15 stores a word with bits 0-1 both set in Status_Reg, both clear
// in Execute_Reg, otherwise neither.
struct TEmu_SX_Board {
  std::uint8_t Version = 0x45;       // command 19
  std::uint8_t Port_A = 0, Port_B = 0;
  std::uint8_t Echo_Xor_A = 0, Echo_Xor_B = 0;  // spoils the port echo of command 3
  std::uint16_t Execute_Reg = 0, Status_Reg = 0;  // command 15, told apart by bits 0-1
  std::vector<std::uint16_t> Word_15;              // every word of command 15, in order
  std::array<std::array<std::uint8_t, 2048>, 10> Tgc{};  // command 16, per channel
  std::array<std::uint8_t, 8> Tgc_Header{};               // last header of command 16
  std::array<std::uint8_t, 12> Filter_A{}, Filter_B{};    // command 17
  int32_t Filter_Loads = 0;
  std::optional<std::uint8_t> Gain;                       // command 18
  bool Fifo_Not_Empty = false;                            // command 4 status bit 0x20
  std::uint8_t Status_Other_Bits = 0;                     // other bits of that status
  std::vector<std::uint8_t> Fifo_Code;                    // command 5 payloads, concatenated
  int32_t Code_Loads = 0;                                 // command 5 count
  // DSP results waiting in the board's FIFO (a test's, or the emulated
  // DSP's: TEmu_Dsp): command 4 shows 0x20 while any is there; command 6
  // relays all of them, each in pieces of the byte count asked (its last
  // piece zero-filled), every piece followed by the SX status byte (0x20
  // while more data follow). With none waiting, command 6 sends nothing.
  // The DSP held in reset (port A bit 0 set) empties the FIFO.
  std::deque<std::vector<std::uint8_t>> Results;
  std::vector<std::uint8_t> Unknown_Commands;  // command bytes the SX skipped (one byte each)
  std::map<std::uint8_t, std::uint8_t> Ack;  // per command (5, 16, 17): the ack sent (default 1)
  int32_t Resets = 0;                        // command 1
  TEmu_Pld Pld;
};

// The MPSSE engine of a RynE channel A. Bytes written out of MPSSE mode are
// lost; in the mode every opcode it does not know is answered 0xFA and the
// opcode, and the next byte is taken as a new opcode.
struct TEmu_MPSSE {
  bool Active = false;              // after Set_Bit_Mode(mask, 2)
  std::uint8_t Low_Value = 0, Low_Dir = 0, High_Value = 0, High_Dir = 0;
  std::uint16_t Divisor = 0;
  bool Divide_By_5 = true, Adaptive = false, Three_Phase = false, Loopback = false;
  std::vector<std::uint8_t> High_Writes;   // every value of opcode 0x82, in order
  // Levels outside devices drive on the input lines (read by 0x81, 0x83).
  std::uint8_t Low_Inputs = 0xFF, High_Inputs = 0xFF;
  // The data-shifting opcodes (0x10 to 0x3F, TMS 0x4A/0x4B/0x6A/0x6B/0x6E/
  // 0x6F): bytes clocked out are appended to Spi_Out; bytes clocked in come
  // from Spi_In (0xFF once it is empty; with loop-back on, what was clocked
  // out). A bit-mode command moves one byte either way.
  std::vector<std::uint8_t> Spi_Out;
  std::deque<std::uint8_t> Spi_In;
  std::vector<std::uint8_t> Bad_Opcodes;   // answered 0xFA, opcode
  // The ADSP-21488's results waiting (a test's, or the emulated DSP's:
  // TEmu_Dsp), one DSP result each (every channel of a simultaneous
  // multiplexing in one). While any waits the DSP pulls its ready line (low
  // GPIO bit 6) low, whatever Low_Inputs says. When the chip select (low
  // bit 3, an output) goes low while results wait and Spi_In is empty, the
  // DSP puts its next transfer into Spi_In: the count n of the results it
  // takes (at most 255; in IQ acquisition, Dsp.Setup.IQ, three zero bytes
  // follow it), the n results, zeros to a whole number of 16-byte frames.
  // The DSP held in reset (low bit 4, an output, low) drops its results.
  std::deque<std::vector<std::uint8_t>> Results;
  int32_t Transfers = 0;                   // transfers the DSP put into Spi_In
};

// How the emulated DSP makes its results, in the layouts the host reads:
// for each channel its data (byte i of channel c of result k: Data(k, c, i),
// by default (k x 37 + c x 101 + i) mod 256), then on the RynC/RynD a zero
// pad byte when the data count is odd, the u32 time stamp (0.1 ms since the
// DSP started), a byte 1 and the status byte; on the RynE the time stamp
// and the status byte. In IQ acquisition the RynC/RynD result is
// zero-filled to the host's transfer ((bytes div 512 + 1) x 512: the board
// relays IQ data in 512-byte pieces), and a RynE result ends with 15 zero
// bytes (its results are the IQ data + 20 bytes).
struct TEmu_Result_Setup {
  bool Older = true;                        // RynC/RynD layout; false: RynE
  std::vector<std::int64_t> Data_Bytes{100};  // per channel of one result (several: simultaneous multiplexing)
  bool IQ = false;
  std::uint8_t Status = 0;
  std::int64_t Period_ns = 10'000'000;  // one result every Period_ns of virtual time (at least 1 us)
  std::int64_t First_ns = -1;           // the first at this virtual time; -1: one period after the start
  std::int64_t Count = -1;              // results to make; -1: no end
  std::function<std::uint8_t(std::int64_t k, std::int32_t c, std::int64_t i)> Data;
};

// The data bytes of one channel's result in a measurement mode, by the
// documented table: N gates, two PRFs, Nb_Tir_FFT spectrum bytes, IQ
// emissions; the sound-speed measure (function 3) is an 8-byte block on the
// RynC/RynD (2 data bytes) and 1000 data bytes on the RynE. 0 for a code
// that names no mode.
struct TEmu_Mode {
  std::int32_t Measured_Data = 0;
  std::int64_t Nb_Gates = 0;
  bool Dual_Prf = false;
  std::int64_t Nb_Tir_FFT = 0;
  std::int64_t IQ_Emissions = 1;
  std::int32_t Sound_Speed_Fct = 0;
  bool Older = true;
};
std::int64_t Emu_Data_Bytes(const TEmu_Mode& Mode);

// The DSP's result side. It makes results only between Start_Results and
// the next reset of the DSP (or Stop_Results, or Count results): a boot
// releases the DSP from reset, and then Emulated_Instrument::Dsp_Released
// (when set) may start it again with the set-up of the program booted. A
// result made while the FIFO holds Fifo_Bytes (RynC/RynD; a result is
// always taken by an empty FIFO) or Max_Waiting results (RynE) is lost.
struct TEmu_Dsp {
  bool Running = false;
  TEmu_Result_Setup Setup;
  std::int64_t Start_ns = 0;  // time stamps count from here
  std::int64_t Next_ns = 0;   // when the next result comes
  std::int64_t Made = 0;      // results made since the start (the lost ones too)
  std::int64_t Lost = 0;
  std::size_t Fifo_Bytes = 4096;
  std::size_t Max_Waiting = 1000;
  bool In_Reset = false;
  int32_t Releases = 0;       // times the DSP left reset
};

struct TEmu_Device {
  std::string Serial;        // as the list shows it (RynE: with its "A"/"B")
  std::string Description;
  TEmu_Kind Kind = TEmu_Kind::Idle;
  std::uint32_t Flags = 0;   // bit 0: open in another process
  std::uint32_t Type = usb::Type_Unknown, Id = 0, Location = 0;  // as listed
  bool Plugged = true;       // false: off the bus at once (as Unplug, now)
  TEmu_SX_Board Board;
  TEmu_MPSSE Mpsse;
  TEmu_Dsp Dsp;
};

// One driver call as the host made it.
struct TEmu_Record {
  TEmu_Call Call;
  std::string Serial;               // the device's (empty for list calls)
  std::vector<std::uint8_t> Bytes;  // written (Write), read (Read)
  std::uint32_t Arg1 = 0, Arg2 = 0; // time-outs, latency, mask/mode, purge mask, sizes
  usb::Status Result = usb::Status::Ok;
};

class Emulated_Instrument : public usb::Ftdi_Driver {
 public:
  // The clock must outlive the emulator; tests install it as os's clock.
  explicit Emulated_Instrument(os::Virtual_Clock& Clock);

  // ---- The bus
  // The usual devices: a RynC (FT245, serial "12345A10", "Ryn5300"), a RynD
  // ("12345B10", "Ryn5310"), the RynE pair ("1340010071230XA"/"...B",
  // "Ryn5400 A"/"Ryn5400 B": board model 134001, serial 007, calibration
  // 1230, the channel letter 15th), a foreign device. Each returns the
  // (first) device added.
  TEmu_Device& Add_RynC(const std::string& Serial = "12345A10", const std::string& Description = "Ryn5300");
  TEmu_Device& Add_RynD(const std::string& Serial = "12345B10", const std::string& Description = "Ryn5310");
  TEmu_Device& Add_RynE(const std::string& Serial_Base = "1340010071230X", const std::string& Description = "Ryn5400");
  TEmu_Device& Add_Device(const std::string& Serial, const std::string& Description, TEmu_Kind Kind);
  std::vector<TEmu_Device>& Devices() { return devices_; }
  TEmu_Device* Find(const std::string& Serial);

  // The device disappears at virtual time At_ns (its open handle fails every
  // call with Io_Error, except Close, which releases it with Ok as the driver
  // does after a removal; it leaves the list; bytes queued or half a command
  // received are lost), and comes back at Replug_At_ns (-1: never), under
  // New_Serial when given. The board's state is kept; the MPSSE engine is
  // off until the host enters the mode again. A RynE's two channels are two
  // devices: unplug both.
  //
  // Open_By_Serial opens a plugged device whose listed serial matches
  // (Device_Not_Found otherwise), unless it is flagged open elsewhere or
  // already open through us (Device_Not_Opened). Opening puts the driver
  // settings back to their defaults and the chip's bit mode to reset. A
  // device open through us is listed with Flag_Opened, as the driver does.
  void Unplug(const std::string& Serial, std::int64_t At_ns, std::int64_t Replug_At_ns = -1,
              const std::string& New_Serial = "");
  // No USB subsystem: the list calls fail (Other_Error).
  bool No_Bus = false;

  // Virtual time every driver call takes, and a bus scan.
  std::int64_t Call_ns = 2'000;
  std::int64_t Scan_ns = 1'000'000;

  // ---- The DSP's results
  // The DSP of the device (a RynE: its channel A) makes results of the
  // set-up from now on, at its rate, into the board's FIFO or the RynE's
  // waiting results; a start while it is held in reset is kept for its
  // release. Stop_Results ends it (what waits stays).
  void Start_Results(const std::string& Serial, const TEmu_Result_Setup& Setup);
  void Stop_Results(const std::string& Serial);
  // Called with the device's serial each time its DSP leaves reset (the
  // end of a boot); it may call Start_Results.
  std::function<void(const std::string& Serial)> Dsp_Released;
  // Result k (0-based) of a set-up, stamped Time_Stamp, as the DSP makes it.
  static std::vector<std::uint8_t> Make_Result(const TEmu_Result_Setup& Setup, std::int64_t k,
                                               std::uint32_t Time_Stamp);

  // ---- Faults
  void Fail(const TEmu_Fault& Fault);
  void Clear_Faults();

  // ---- What the host did
  const std::vector<TEmu_Record>& Transcript() const { return transcript_; }
  void Clear_Transcript() { transcript_.clear(); }
  // The bytes written to one device, concatenated, in order.
  std::vector<std::uint8_t> Written(const std::string& Serial) const;
  // The state of the driver for a device: time-outs, latency, bit mode.
  struct TSettings {
    std::uint32_t Read_Timeout_ms = 0, Write_Timeout_ms = 0;
    std::uint8_t Latency_ms = 16;
    std::uint8_t Bit_Mask = 0, Bit_Mode = 0;
    std::uint32_t Retry_Count = 0;
    bool Open = false;
    int32_t Opens = 0, Resets = 0, Port_Resets = 0;
  };
  TSettings Settings(const std::string& Serial) const;

  // ---- usb::Ftdi_Driver
  usb::Status Create_Device_Info_List(std::uint32_t& count) override;
  usb::Status Get_Device_Info_List(std::vector<usb::Device_Info>& list) override;
  usb::Status Open_By_Serial(const std::string& serial, usb::Handle& handle) override;
  usb::Status Close(usb::Handle handle) override;
  usb::Status Reset_Device(usb::Handle handle) override;
  // The port reset drops what was queued for the host.
  usb::Status Reset_Port(usb::Handle handle) override;
  usb::Status Set_Timeouts(usb::Handle handle, std::uint32_t read_ms, std::uint32_t write_ms) override;
  usb::Status Set_Latency_Timer(usb::Handle handle, std::uint8_t ms) override;
  usb::Status Set_Bit_Mode(usb::Handle handle, std::uint8_t mask, std::uint8_t mode) override;
  usb::Status Set_Reset_Pipe_Retry_Count(usb::Handle handle, std::uint32_t count) override;
  usb::Status Purge(usb::Handle handle, std::uint32_t mask) override;
  usb::Status Get_Queue_Status(usb::Handle handle, std::uint32_t& bytes) override;
  usb::Status Read(usb::Handle handle, void* buffer, std::uint32_t n, std::uint32_t& read) override;
  usb::Status Write(usb::Handle handle, const void* buffer, std::uint32_t n, std::uint32_t& written) override;

 private:
  // (implementation state: open handles, receive queues, the SX command
  // parser's partial command, the MPSSE parser, the list snapshot, faults)
  struct TImpl;
  struct TCall;
  usb::Status Finish(TCall& Call, usb::Status Result, std::int64_t Wait_ns);
  usb::Status Resolve(TCall& Call, usb::Handle Handle);
  // The calls that only act on an open device: Act gets the device's index.
  usb::Status Simple_Call(TEmu_Call Call, usb::Handle Handle, std::uint32_t Arg1, std::uint32_t Arg2,
                          const std::function<void(std::size_t, TEmu_Record&)>& Act);
  os::Virtual_Clock& clock_;
  std::vector<TEmu_Device> devices_;
  std::vector<TEmu_Record> transcript_;
  std::shared_ptr<TImpl> impl_;
};

}  // namespace quor_test
