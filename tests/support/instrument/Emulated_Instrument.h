#pragma once
// An emulated instrument behind usb::Ftdi_Driver, on a virtual clock: the
// devices of the bus, the microcontroller (SX) of the RynC/RynD board with
// its command parser, port images, front-end registers, TGC memories,
// programmable filter and PLD, and the RynE's MPSSE engine with its GPIO
// bytes. It answers byte for byte as the instruments do, records every byte
// the host sends, and fails on request.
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
  Set_Bit_Mode, Set_Retry_Count, Purge, Queue_Status, Read, Write,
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

// The microcontroller of the RynC/RynD board and what it drives.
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
  // DSP results waiting in the board's FIFO: command 4 shows 0x20 while any
  // is there; command 6 relays all of them, each cut or zero-padded to the
  // byte count asked and followed by the SX status byte (0x20 while more
  // follow). With none waiting, command 6 sends nothing.
  std::deque<std::vector<std::uint8_t>> Results;
  std::vector<std::uint8_t> Unknown_Commands;  // command bytes the SX skipped (one byte each)
  std::map<std::uint8_t, std::uint8_t> Ack;  // per command (5, 16, 17): the ack sent (default 1)
  int32_t Resets = 0;                        // command 1
  TEmu_Pld Pld;
};

// The MPSSE engine of a RynE channel A.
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
};

struct TEmu_Device {
  std::string Serial;        // as the list shows it (RynE: with its "A"/"B")
  std::string Description;
  TEmu_Kind Kind = TEmu_Kind::Idle;
  std::uint32_t Flags = 0;   // bit 0: open in another process
  std::uint32_t Type = usb::Type_Unknown, Id = 0, Location = 0;  // as listed
  bool Plugged = true;
  TEmu_SX_Board Board;
  TEmu_MPSSE Mpsse;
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
  // ("12345B10", "Ryn5310"), the RynE pair ("134001007123XA"/"...B",
  // "Ryn5400 A"/"Ryn5400 B": board model 134001, serial 007, calibration
  // 1230), a foreign device. Each returns the (first) device added.
  TEmu_Device& Add_RynC(const std::string& Serial = "12345A10", const std::string& Description = "Ryn5300");
  TEmu_Device& Add_RynD(const std::string& Serial = "12345B10", const std::string& Description = "Ryn5310");
  TEmu_Device& Add_RynE(const std::string& Serial_Base = "134001007123X", const std::string& Description = "Ryn5400");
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
    int32_t Opens = 0, Resets = 0;
  };
  TSettings Settings(const std::string& Serial) const;

  // ---- usb::Ftdi_Driver
  usb::Status Create_Device_Info_List(std::uint32_t& count) override;
  usb::Status Get_Device_Info_List(std::vector<usb::Device_Info>& list) override;
  usb::Status Open_By_Serial(const std::string& serial, usb::Handle& handle) override;
  usb::Status Close(usb::Handle handle) override;
  usb::Status Reset_Device(usb::Handle handle) override;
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
