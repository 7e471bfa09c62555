#pragma once
// The only path to the instrument: finds the instruments among the USB
// devices, lets the user choose one, opens it by serial number, derives its
// identity and file names, and wraps every driver call the system makes. A
// driver failure is logged (code -102 and the routine's line text) and raised
// as EUSB_Driver_Error; a read that stays short raises EUSB_TimeOut_Error.
//
// The RynE is reached through an FT2232H in MPSSE mode, the older models
// through an FT245 FIFO to the board's microcontroller.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/usb/Ftdi_Driver.h"

namespace FTDI_USB {

// The driver the link calls (the program: the libftdi1 backend; tests: an
// emulated instrument). nullptr: no USB at all (every list is empty). The
// caller keeps ownership.
void Set_Driver(usb::Ftdi_Driver* Driver);
usb::Ftdi_Driver* Driver();

// One instrument found by the connection, in device-list order.
struct TOpenable_RYN_List {
  std::string Board_Model;
  std::string Board_SN;
  std::string Ryn_Model_String;
  std::string Button_Caption;
  int32_t No_I_List = 0;          // 1-based position in the device list
  bool Opened = false;
  int32_t RynE_Calib_Factor = 0;
};
// The instruments the last connection found.
const std::vector<TOpenable_RYN_List>& Openable_RYN_List();

// What a device's serial number and description say (positions 1-based):
//   RynC, RynD: serial "12...", board model SN[1..5], board serial SN[7..8];
//   RynE (channel A only): serial "13..." with SN[15] = "A", board model
//     SN[1..6], board serial SN[7..9], calibration factor SN[10..13];
//   the description's first 7 characters are the model text ("Ryn5310"),
//   its characters 4 to 7 the model code: 5300 or 5310 for "12", 5400 for
//   "13".
struct TInstrument_Identity {
  std::string Serial;            // as listed: the device is opened by it
  std::string Ryn_Model_String;  // "Ryn5310"
  int32_t Model_Code = 0;        // 5300, 5310 or 5400
  std::string Board_Model;
  std::string Board_SN;          // decimal digits
  int32_t RynE_Calib_Factor = 0; // RynE: 0-9999, or -1 when SN[10..13] are not digits
};
struct TDevice_Reading {
  enum TKind {
    Not_Instrument,  // another device (or the RynE's channel B): ignored
    Unusable,        // an instrument's serial, but its strings do not parse
    Instrument,
  };
  TKind Kind = Not_Instrument;
  std::string Problem;            // Unusable: what does not parse
  TInstrument_Identity Identity;  // Instrument
};
// Reads a device's strings; never fails, whatever bytes they hold. The
// device's flags are not looked at.
TDevice_Reading Parse_Instrument(const usb::Device_Info& Device);
// The choice button's caption of an instrument: "Ryn5310 - 10".
std::string Button_Caption(const TInstrument_Identity& Identity);

// Discovery, choice, open, reset, identity: 1 connected, 0 no instrument
// (simulation) or the reset failed.
int32_t USB_RYN_Connection();
// The recovery after a driver error: closes, waits for the device to come
// back and opens it again; 0, or an exception.
int32_t USB_Close_And_Reopen();

// Reads exactly Nb_To_Read bytes into Ptr_Buffer (at most three rounds).
void USB_Read(std::uintptr_t Handle, void* Ptr_Buffer, int32_t Nb_To_Read);
// Writes the bytes; fewer written is a failure.
void USB_Write(std::uintptr_t Handle, const void* Ptr_Buffer, int32_t Nb_Written);
// Closes; Q.USB_Handle := 0.
void USB_Close(std::uintptr_t Handle);
void USB_Purge_Input_Buffer(std::uintptr_t Handle);
void USB_Purge_Ouput_Buffer(std::uintptr_t Handle);
// Bytes waiting in the receive queue.
int32_t USB_Get_Receiver_Status(std::uintptr_t Handle);
void USB_Set_Times_Out(std::uintptr_t Handle, int32_t Read_Timeout_ms, int32_t Write_Timeout_ms);
void USB_Set_Latency_Timer_Value(std::uintptr_t Handle, int32_t Lattency_ms);
// FT2232H: MPSSE mode, pending input discarded, then Check_MPSSE_OK.
void USB_FT2232_MPSSE_Mode(std::uintptr_t Handle);
// Discards pending input, then writes the n command bytes.
void USB_FT2232_MPSSE_Write_Command(std::uintptr_t Handle, const void* Ptr_Buffer, int32_t n);
// Writes the invalid opcode 0xAB; the engine must answer 0xFA 0xAB.
void Check_MPSSE_OK(std::uintptr_t Handle);

// A failed driver call: the routine's line logged with -102, then
// EUSB_Driver_Error naming the status.
[[noreturn]] void Fail_Driver_Call(const std::string& Line, usb::Status Status);

// Puts the unit's state back to its start (tests).
void Reset_State();

}  // namespace FTDI_USB
