#pragma once
// The previous release's USB link to the RynC and RynD: a thin layer over the
// USB device interface that finds and opens the instrument, reads and writes
// byte blocks, and wraps the driver's housekeeping calls. Unlike the current
// link (FTDI_USB) it raises nothing: every routine returns a code, which its
// callers test. GUI thread only; a read processes the window messages
// between its rounds.
//
// Compared with the current link: instruments are recognised by the
// description's family word "RYN" (in any case) instead of the serial
// number's prefix; the time-outs after opening are 500 ms (read) and 100 ms
// (write); no reset-pipe retry count, no EEPROM, no MPSSE; the port reset is
// available.
//   FT245_cmd::Set_Driver(&driver);
//   if (FT245_cmd::USB_RYN_Connection() == 0) ...Q.USB_Handle is open...
//   const int32_t got = FT245_cmd::USB_Read(buf, 100, 1000);   // 100, short, -1 or -2
#include <cstdint>
#include <string>
#include <vector>

#include "platform/usb/Ftdi_Driver.h"

namespace FT245_cmd {

// The devices where the instrument is looked for (nil: none, every list is
// empty). The caller keeps ownership.
void Set_Driver(usb::Ftdi_Driver* Driver);
usb::Ftdi_Driver* Driver();

// Results of the connection.
constexpr int32_t Connected = 0;
constexpr int32_t No_Instrument = -1;   // none found (no message)
constexpr int32_t Driver_Failed = -2;   // the driver failed (message shown)
// Result of a read stopped by a command posted while the messages were
// processed between its rounds.
constexpr int32_t Read_Stopped = -2;

// The driver's time-outs and receive latency once the instrument is open.
constexpr int32_t Read_Timeout_ms = 500;
constexpr int32_t Write_Timeout_ms = 100;
constexpr int32_t Latency_ms = 2;
// At most this many devices of the list are looked at, and offered.
constexpr int32_t Nb_Devices_Max = 5;

// What a device's strings say (positions 1-based). The description is the
// family word "RYN" (any case) and the 4-digit model number: its characters
// 1-7 are the model text, 4-7 the model code, which must be the RynC's
// (5300) or the RynD's (5310), the only models of the release. The serial
// number's characters 7-8 are the board serial, which names the
// configuration file, so they must be letters or digits.
struct TDevice_Reading {
  enum TKind {
    Not_Instrument,  // another family word: never a candidate
    Unusable,        // the family word, but strings the release cannot use
    Instrument,
  };
  TKind Kind = Not_Instrument;
  std::string Problem;     // Unusable: why
  std::string Serial;      // Instrument: as listed, the device is opened by it
  std::string Model_Text;  // "Ryn5310"
  int32_t Model_Code = 0;  // 5300 or 5310
  std::string Board_SN;    // serial characters 7-8
};
// Reads a device's strings; never fails, whatever bytes they hold. The flags
// are not looked at.
TDevice_Reading Read_Device(const usb::Device_Info& Device);
// The choice button's caption: model text " - " board serial ("RYN5310 - 10").
std::string Button_Caption(const TDevice_Reading& Reading);
// The instrument's identity text: model text "." board serial ("RYN5310.10").
std::string Identity_Text(const TDevice_Reading& Reading);
// The configuration file of an instrument: "REROZUD_" + board serial + ".bin".
std::string Cfg_File_Name(const std::string& Board_SN);

// Finds, chooses, opens and sets up the instrument: the five choice buttons
// hidden, then each device of the list (at most five) that no other program
// holds (flags 0) and whose description begins with "RYN" is a candidate;
// one is taken, several are offered in the choice panel Pnl_USB_Devices; the
// candidate is opened by its serial number, reset, given the latency 2 ms and
// the time-outs 500/100 ms. On success Q.USB_Handle, Q.Ryn_Info_SN (board
// serial), Q.Ryn_Info (identity text), Q.Quor_Cfg_File_Name, Q.Ryn_Model and
// Q.Ryn_Model_Connected are set and the result is Connected. No candidate:
// No_Instrument, without a message. A driver failure: the message "ERROR" /
// "Unable to initialise the USB interface" / "Please, try again ....",
// a device opened on the way closed again, Driver_Failed.
int32_t USB_RYN_Connection();
// The candidates the last connection found, in list order.
const std::vector<TDevice_Reading>& Candidates();

// Writes the first N bytes of Buf: the bytes written, or -1.
int32_t USB_Write(const void* Buf, int32_t N);
// Reads N bytes into Buf. Each driver read waits at most the driver's read
// time-out; a driver failure is tried again, at most 10 times in a row
// (then -1). A read that comes short is followed by extra rounds while the
// time-out allows: from 100 ms on, at most Timeout_ms div 100 + 1 of them
// and only until Timeout_ms has passed on the clock, a driver read that
// could outlast it having its time-out cut to the time left (below 100 ms:
// one driver read, no round). After each driver read that came short (the
// last one too) the window messages are processed: a command posted
// meanwhile ends the read with Read_Stopped, the bytes received so far left
// in Buf. Otherwise the bytes read: N, or fewer when the time ran out.
int32_t USB_Read(void* Buf, int32_t N, int32_t Timeout_ms);
// The USB port reset: 0 or -1.
int32_t USB_Reset_Port();
// Device reset, then both queues purged: 0 when all three worked, -1 otherwise.
int32_t USB_Reset();
// USB_Reset, then the device closed; Q.USB_Handle := 0. 0, or -1 when the
// close fails.
int32_t USB_Close();
int32_t USB_Purge_Input_Buffer();
int32_t USB_Purge_Ouput_Buffer();
int32_t USB_Set_Times_Out(int32_t Read_ms, int32_t Write_ms);
// Bytes waiting in the receive queue, or -1.
int32_t USB_Get_Receiver_Status();
int32_t USB_Set_Latency_Timer_Value(int32_t ms);

// The driver's read time-out last set (Read_Timeout_ms after the connection).
int32_t Read_Time_Out_In_Force();
// The serial number the connection opened ("" before).
const std::string& Opened_Serial();

// The unit's state back to its start (tests, fuzzing).
void Reset_State();

}  // namespace FT245_cmd
