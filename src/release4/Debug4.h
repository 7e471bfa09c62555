#pragma once
// The previous release's microcontroller (SX) test page on the maintenance
// window's "RynC" tab: a byte written to one of the board microcontroller's
// ports and its echo read back. Like the whole maintenance window it is
// reached from nowhere in the program; the tests drive it.
//   Debug4::Install(debug_window);     // the page's controls and handlers
#include <cstdint>

#include "platform/gui/Control.h"

class TMain_Debug;

namespace Debug4 {

// Builds the page (the "Test USB" button and the group " Test USB - SX ")
// on the window's RynC tab and registers its handlers. The window must
// outlive the handlers' use (until Reset_All_Services).
void Install(TMain_Debug& Debug);

// "Test USB": unless it reads "End test", the other tests and tabs are
// hidden, the group shown 5 pixels below the button, and the USB time-outs
// set to 100 ms read and write; when it reads "End test", every test comes
// back and the main loop is stopped (command 10).
void DBG_Test_USBClick(gui::Control* Sender);
// "Write": the byte to write; shows "Do it".
void DBG_TEST_USB_SX_Byte_ValueNewValue(gui::Control* Sender);
// "Do it": board command 3 with the port (A, B, A all, B all: port bytes 0
// to 3), the byte (A: bits 0-2; B: bits 0-4 with bit 2 set and bit 3 clear)
// and 1; after 50 ms the echo (1 byte, 1,000 ms) is shown as "Byte echo : "
// and two hexadecimal digits and "H" (A: bits 0-2, B: bits 0-4, "all": every
// bit). With "Toggle bit" the chosen bit of the byte to write is then
// complemented (and masked again) for the next write. Both queues are purged
// at the end. Failures are told in the message box and the page goes on.
void DBG_Test_USB_SX_Write_AgainClick(gui::Control* Sender);
// The help button: back off, then Help::Show_SX_Test_Help.
void DBG_Test_USB_SX_HelpChange_State(gui::Control* Sender);

// The byte "Do it" writes next, as the page masks it for a port (0 to 3).
uint8_t Byte_For_Port(uint8_t Byte, int32_t Port);
// The bits of the echo a port shows.
uint8_t Echo_For_Port(uint8_t Echo, int32_t Port);

}  // namespace Debug4

namespace Help {

// The test page's instructions (in French, as the page was written): a
// 400 x 400 panel centred on the main window, captioned "Test de l'interface
// USB", above a memo of the instructions. Messages are processed once; the
// panel stays until a click on it closes it.
void Show_SX_Test_Help();

}  // namespace Help
