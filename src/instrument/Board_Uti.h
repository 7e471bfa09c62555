#pragma once
// The primitives of the RynC/RynD board: the commands that reach its
// microcontroller (the SX) behind the USB FIFO. A command is one command byte
// and its payload, written from Q.USB_Bytes_Buffer; a reply is read into the
// same buffer. The RynE has no SX: its reset is a pair of GPIO writes of its
// MPSSE engine.
//
// USB failures raise the link's exceptions (EUSB_Driver_Error,
// EUSB_TimeOut_Error); wrong acks and echoes are logged and otherwise passed
// over, as the board goes on working after them.
#include <cstdint>
#include <initializer_list>

class TNv_Timer_V2;

namespace Board_Uti {

// RynC/RynD: both queues purged, the DSP held in reset (port A bit 0), then
// board command 1 sets the ports to 3 and 23 (its 2-byte reply is not
// checked). RynE: low GPIO byte 0x09 (directions 0x1B), high byte 0x02.
void Reset_Proc_Board();

// Board command 3: writes Value to port Port ('A', anything else is B). With
// Echo the board reads the port back; a byte that differs from Value in the
// port's bits (A: 0x07, B: 0x1F) is logged (-3).
void Write_SX_Port(char Port, uint8_t Value, bool Echo);

// Board command 5: sends the first n bytes of Q.USB_Bytes_Buffer, whose bytes
// from the fourth on the caller has filled with a boot stream of n - 3 bytes;
// the first three become [5, (n - 3) low, high]. An ack other than 1 is
// logged (0). n outside 3..4099 sends nothing and is logged.
void Load_Code_In_FiFo(int32_t n);

// Polls the board's FIFO status (command 4) until the FIFO holds data: 0;
// Err_DSP_TimeOut (-203) once Time_Out_ms whole milliseconds have passed (a
// time-out of 0 or less polls once); Err_Interrupted (-6) when a command was
// posted while the window messages were processed between polls. Input left
// in the receive queue is purged first. Q.Dbg_Time_EFiFo gets the wait's
// length in units of 100 us. Empty_Seen_us, when given: the microseconds from
// the start of the last poll that found the FIFO empty to the return, or -1
// when no poll found it empty.
int32_t Wait_FiFo_Not_Empty(int32_t Time_Out_ms, int64_t* Empty_Seen_us = nullptr);

// Board command 19: the SX's software version byte (0x45 reads "4.5").
uint8_t Read_SX_Version();

// ---- The byte transport of the board's units
// The bytes to and from the board go through the transport installed under
// the board protocol (Board_Transport.h), the current USB link (FTDI_USB on
// Q.USB_Handle) unless another is installed. They raise the link's
// exceptions.
void USB_Write(const void* Buffer, int32_t n);
void USB_Read(void* Buffer, int32_t n);
void USB_Purge_Input_Buffer();
void USB_Purge_Ouput_Buffer();
int32_t USB_Get_Receiver_Status();
void USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms);

// ---- Shared by the board's units

// Copies the bytes to the start of Q.USB_Bytes_Buffer and writes them.
void Send_Command(std::initializer_list<uint8_t> Bytes);
// Writes the first n bytes of Q.USB_Bytes_Buffer.
void Send_Buffer(int32_t n);
// Reads n reply bytes to the start of Q.USB_Bytes_Buffer; the first of them.
uint8_t Read_Reply(int32_t n);
// The stopwatch in Q (Q.Waiting_Timer, Q.USB_Timer); a stopwatch of the unit
// while the start-up has not created it yet.
TNv_Timer_V2& Timer(TNv_Timer_V2* In_Q);

}  // namespace Board_Uti
