#pragma once
// The PLD (ispLSI 2032E) of the RynC/RynD board: its user signature, which
// identifies the hardware, and the maintenance tools that read, verify, erase
// and program its fuses and convert a JEDEC fuse file into its image file.
//
// The PLD's in-system programming (ISP) port is reached through the board's
// microcontroller: the lines MODE (SX_Port_A bit 2) and SDI (SX_Port_B bit 4)
// are bits of the port images, the port is enabled while SX_Port_A bit 1 is
// clear, and board commands 7 to 14 do the shifting. Every operation ends
// with the port disabled, also when it stops early; a USB failure is raised
// after the port has been disabled where the link still allows it.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/Quor_Data_Link.h"
#include "engine/Quor_Data_State.h"

namespace Lattice {

// ---- What the maintenance window shows (it connects these; until then they
// do nothing)
struct TLattice_Display {
  // The signature's version text and serial number ("SIMUL" and -1 in
  // simulation).
  std::function<void(const std::string& Version, int32_t Serial_Number)> Show_Signature =
      [](const std::string&, int32_t) {};
  // The progress of a long operation ("Reading 50 %", "Erasing...").
  std::function<void(const std::string& Text)> Show_Processing = [](const std::string&) {};
};
TLattice_Display& Lattice_Display();
// Back to the do-nothing members.
void Reset_Lattice_Display();

// ---- ISP instructions
constexpr uint8_t Isp_Program_Row_Low = 7;
constexpr uint8_t Isp_Program_Row_High = 8;
constexpr uint8_t Isp_Read_Row_Low = 10;
constexpr uint8_t Isp_Read_Row_High = 11;
constexpr uint8_t Isp_Address_Shift = 1;
constexpr uint8_t Isp_Data_Shift = 2;
constexpr uint8_t Isp_Program_Signature = 15;
constexpr uint8_t Isp_Bulk_Erase = 16;
constexpr uint8_t Isp_Read_Signature = 17;

// ---- ISP primitives
// Port A := (A and 0x0B) or 3, port B := B and 0xEE, then port A bit 1
// cleared (the port enabled); written without echo.
void Enable_Lattice();
// Port A bit 1 set (the port disabled).
void Disable_Lattice();
// The line images only (LATCH sends them).
void SET_MODE();
void CLR_MODE();
void SET_SDI();
void CLR_SDI();
// Board command 7: both port images onto the lines.
void LATCH();
// Board command 8: MODE and SDI low (their images too).
void CLR_MODE_AND_SDI();
// MODE and SDI low, latched: the shifted instruction is executed.
void Execute_Command();
// MODE and SDI high, latched, 200 us, then both low: the end of a
// programming pulse.
void Fin_Pgm_Go_Back();
// Board command 13.
void Go_To_Idle();
// Board command 12.
void Change_State();
// Board command 11: shifts an instruction and changes state.
void Shift_Command_And_Change_State(uint8_t Instruction);
// Board command 14: shifts the address of a row (1-based) of Rows.
void Shift_Adresse(int32_t Row, int32_t Rows);
// Board command 10: shifts Length div 16 bytes from Data into the PLD;
// Data moves past them.
void Shift_Data(std::span<const uint8_t>& Data, int32_t Length);
// Board command 9: shifts Length div 16 bytes out of the PLD into Data;
// Data moves past them.
void Store_Data(std::span<uint8_t>& Data, int32_t Length);

// ---- Operations
// Reads the PLD's signature into Q.Pld_Hard_Signature and returns it. The
// USB time-outs are 2 s afterwards.
TPld_Signature_2032E Read_Lattice_Signature();
// Shows a signature's version text and serial number (SN_Low + 256 x
// SN_High) through Lattice_Display().Show_Signature.
void Read_Options_From_Signature(const TPld_Signature_2032E& Signature);
// Reads the 134 fuse rows into Image.Data, showing the progress. A quit
// posted meanwhile ends the read at once: false (the rows not read are
// left as they were).
bool Read_Lattice_Data(TLattice_Bin_File_2032E& Image);
// Compares the PLD with an image: 0 the same; bit 0 set when the signature
// differs, bit 1 when any fuse byte differs (or a quit left rows unread).
int32_t Verify_Lattice(const TLattice_Bin_File_2032E& Image);
// Erases the PLD and programs the image's signature and rows, showing the
// progress: 0. A quit posted before the erase starts stops it there
// (Err_Interrupted); once the erase has started it runs to its end, as a
// half-programmed PLD leaves the board unusable.
int32_t Program_Lattice(const TLattice_Bin_File_2032E& Image);

// Converts a JEDEC fuse file ("*.jed") into Q.Pld_2032E and writes the image
// file beside it: the upper-cased name without extension + ".BIN". The
// signature holds the first 7 characters of that name and zeros. A file that
// is not a fuse file of this PLD is refused with a message box and nothing
// is written: false. A file that cannot be read or written raises
// EIn_Out_Error.
bool Convert_Jedec_To_Bin(const std::string& File_Name);

// ---- The image file
// The image a file's bytes hold: nothing unless there are exactly the 5380
// bytes of TLattice_Bin_File_2032E (a shorter file would leave rows of an
// earlier image, a longer one is not an image of this PLD).
std::optional<TLattice_Bin_File_2032E> Image_From_Bytes(std::span<const uint8_t> Bytes);
// Reads an image file into Image. A file that cannot be read or has another
// size is refused with a message box naming it, Image unchanged: false.
bool Read_Image_File(const std::string& File_Name, TLattice_Bin_File_2032E& Image);
// Writes Image to File_Name whole (a failed write leaves no half file); a
// failure is shown in a message box naming the file: false.
bool Write_Image_File(const std::string& File_Name, const TLattice_Bin_File_2032E& Image);

// ---- The JEDEC text
// The largest JEDEC file converted.
constexpr int64_t Jedec_Max_Bytes = 45'076;
// The fuse rows of a JEDEC text: the 134 rows of 4 lines of 80 characters
// "0"/"1" (each line ended by CR LF or LF) that follow the line of the first
// "L00000", in image order (the text's last row first). Nothing when the
// text is longer than Jedec_Max_Bytes or is not such a text.
std::optional<std::array<uint8_t, Pld_Data_Bytes>> Jedec_Fuses(std::span<const uint8_t> Text);
// The image file's name for a JEDEC file's name (the folder kept) and the
// signature version text (at most 7 characters).
std::string Jedec_Image_File_Name(const std::string& File_Name);
std::string Jedec_Signature_Version(const std::string& File_Name);

}  // namespace Lattice
