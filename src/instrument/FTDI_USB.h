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

// Puts the unit's state back to its start (tests).
void Reset_State();

}  // namespace FTDI_USB
