/*
 * Drives the PLD's programming port with small board commands and turns JEDEC text into the image
 * to be programmed. Reading and programming run inside Isp_Operation: Start_Isp enables the port,
 * the primitives shift instructions and data, and End_Isp returns to idle and disables it. The
 * port lines are kept as bit images in Q, which must match the board because each port write sends
 * a whole byte. Data spans are passed by reference and advance with each transfer, so the order of
 * calls decides which row a byte belongs to.
 */
#include "instrument/Lattice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "instrument/Board_Uti.h"
#include "instrument/FTDI_USB.h"
#include "platform/gui/Dialogs.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Numeric.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Timer.h"

namespace Lattice {

namespace {

// Shift_Data and Store_Data divide this by 16, so one shift moves 20 bytes: two make a 40-byte
// row, and one holds the whole signature.
constexpr int32_t Half_Row_Bits = 320;  // the length of a signature or half-row shift
constexpr int32_t Isp_Time_Out_ms = 2000;
constexpr uint32_t Execute_Wait_us = 100;
constexpr uint32_t Pulse_End_Wait_us = 200;
constexpr uint32_t Erase_Wait_us = 300'000;
// The signature and 2 x 134 half rows make 269 programming pulses, so these waits alone add up to
// about 13.5 s.
constexpr uint32_t Program_Wait_us = 50'000;

constexpr uint8_t Port_A_Isp_Disabled = 0x02;
constexpr uint8_t Port_A_Mode = 0x04;
constexpr uint8_t Port_B_Sdi = 0x10;

// Starts with members that do nothing, so operations call it without testing whether a window is
// connected.
TLattice_Display g_display;

void Wait_us(uint32_t us) { Board_Uti::Timer(Q.Waiting_Timer).wait(us, false, nullptr); }

// Shows a progress text and lets the window answer: true when a quit is
// pending.
bool Show_And_Quit_Pending(const std::string& Text) {
  g_display.Show_Processing(Text);
  // Messages are handled before the test, so a quit posted during a long run can be seen here.
  Main_Window_Services().Process_Messages();
  return Is_Quit_Command(Q.Execution_Code);
}

// Row counts from 1: row 67 of 134 gives "50", the last row "100".
std::string Percent(int32_t Row) { return std::to_string(os::Round<int32_t>(Row * 100.0 / Pld_Rows)); }

// Runs an ISP operation; when the link fails on the way, the port is
// disabled (if the link still takes it) before the failure goes on.
template <typename F>
auto Isp_Operation(F Operation) {
  try {
    return Operation();
  } catch (...) {
    try {
      // Only the throwing path needs this; an operation that returns early, as on a quit, calls
      // End_Isp itself.
      Disable_Lattice();
    } catch (...) {  // the link is gone: the original failure is the one to report
    }
    throw;
  }
}

// The ISP port at the start of an operation, the state machine in its
// shift state.
void Start_Isp() {
  Board_Uti::USB_Set_Times_Out(Isp_Time_Out_ms, Isp_Time_Out_ms);
  // Enable_Lattice leaves MODE and SDI low; only then do the two state commands move the state
  // machine, first to idle and from there to the shift state.
  Enable_Lattice();
  Go_To_Idle();
  Change_State();
}

void End_Isp() {
  // The idle command has to reach the PLD while the port is still enabled, hence this order.
  Go_To_Idle();
  Disable_Lattice();
}

// Reads one half row (20 bytes) after its read instruction.
void Read_Step(std::span<uint8_t>& Data) {
  // The caller has already shifted in the read instruction. Data advances by 20 bytes, so the next
  // call fills the following half row.
  Execute_Command();
  Wait_us(Execute_Wait_us);
  Change_State();
  Shift_Command_And_Change_State(Isp_Data_Shift);
  Store_Data(Data, Half_Row_Bits);
  Change_State();
}

// Programs the data shifted in with Instruction.
void Program_Step(uint8_t Instruction) {
  // Leaves the data shift before the instruction is shifted in. Execute_Command starts the pulse,
  // and Fin_Pgm_Go_Back ends it after 50 ms.
  Change_State();
  Shift_Command_And_Change_State(Instruction);
  Execute_Command();
  Wait_us(Program_Wait_us);
  Fin_Pgm_Go_Back();
}

// Changes ASCII a-z only, so the bytes of accented characters pass through as they are.
std::string Upper(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

// The upper-cased file name without its folder and its 4-character extension.
std::string Jedec_Base_Name(const std::string& File_Name) {
  const std::string name = Upper(os::Extract_File_Name(File_Name));
  // The last four characters go, whatever they are. The size test keeps the unsigned subtraction
  // from wrapping; a shorter name gives an empty string.
  return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
}

bool Jedec_Extension(const std::string& File_Name) {
  const std::string name = Upper(os::Extract_File_Name(File_Name));
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".JED") == 0;
}

bool Refuse_Jedec() {
  gui::Message_Box(" Not a Lattice Jedec file. Nothing done ...", "Quor");
  return false;
}

}  // namespace

// Hands out the shared object itself, so what a window assigns counts from the next call on.
// Anything its functions capture must live until Reset_Lattice_Display.
TLattice_Display& Lattice_Display() { return g_display; }
void Reset_Lattice_Display() { g_display = TLattice_Display{}; }

// ---- ISP primitives

void Enable_Lattice() {
  // Keeps bits 0, 1 and 3, sets 0 and 1 and clears MODE: 0xFF becomes 0x0B. Bit 1 holds the port
  // disabled while both lines are brought low; only the third write, 0x09 in this example, opens
  // it.
  Q.SX_Port_A = static_cast<uint8_t>((Q.SX_Port_A & 0x0B) | 3);
  Board_Uti::Write_SX_Port('A', Q.SX_Port_A, false);
  Q.SX_Port_B = static_cast<uint8_t>(Q.SX_Port_B & 0xEE);
  Board_Uti::Write_SX_Port('B', Q.SX_Port_B, false);
  Q.SX_Port_A = static_cast<uint8_t>(Q.SX_Port_A & ~Port_A_Isp_Disabled);
  Board_Uti::Write_SX_Port('A', Q.SX_Port_A, false);
}

void Disable_Lattice() {
  // The image changes before the write, so it says disabled even when the write throws.
  Q.SX_Port_A = static_cast<uint8_t>(Q.SX_Port_A | Port_A_Isp_Disabled);
  Board_Uti::Write_SX_Port('A', Q.SX_Port_A, false);
}

// These four cause no traffic, so both lines can be prepared and then moved together by one LATCH.
void SET_MODE() { Q.SX_Port_A = static_cast<uint8_t>(Q.SX_Port_A | Port_A_Mode); }
void CLR_MODE() { Q.SX_Port_A = static_cast<uint8_t>(Q.SX_Port_A & ~Port_A_Mode); }
void SET_SDI() { Q.SX_Port_B = static_cast<uint8_t>(Q.SX_Port_B | Port_B_Sdi); }
void CLR_SDI() { Q.SX_Port_B = static_cast<uint8_t>(Q.SX_Port_B & ~Port_B_Sdi); }

void LATCH() { Board_Uti::Send_Command({7, Q.SX_Port_A, Q.SX_Port_B}); }
void CLR_MODE_AND_SDI() {
  Board_Uti::Send_Command({8});
  // The board has pulled both lines low: the images follow, so that the
  // next port write does not raise them again.
  CLR_MODE();
  CLR_SDI();
}

void Execute_Command() {
  CLR_MODE();
  CLR_SDI();
  LATCH();
}

void Fin_Pgm_Go_Back() {
  SET_MODE();
  SET_SDI();
  LATCH();
  Wait_us(Pulse_End_Wait_us);
  CLR_MODE_AND_SDI();
}

void Go_To_Idle() { Board_Uti::Send_Command({13}); }
void Change_State() { Board_Uti::Send_Command({12}); }
void Shift_Command_And_Change_State(uint8_t Instruction) { Board_Uti::Send_Command({11, Instruction}); }

void Shift_Adresse(int32_t Row, int32_t Rows) {
  // Row and Rows travel as one byte each, so neither may exceed 255.
  Board_Uti::Send_Command({14, static_cast<uint8_t>(Row), static_cast<uint8_t>(Rows)});
}

void Shift_Data(std::span<const uint8_t>& Data, int32_t Length) {
  // Length 320 gives n = 20 and a buffer of 22 bytes with the command and the count. The count is
  // a single byte, hence the limit of 255. If Data holds fewer than n bytes, zeros make up the
  // rest and Data ends empty.
  const auto n = static_cast<std::size_t>(std::clamp(Length / 16, 0, 255));
  const std::span<const uint8_t> bytes = Data.first(std::min(n, Data.size()));
  Q.USB_Bytes_Buffer[0] = 10;
  Q.USB_Bytes_Buffer[1] = static_cast<uint8_t>(n);
  std::fill_n(Q.USB_Bytes_Buffer.begin() + 2, n, uint8_t{0});
  std::copy(bytes.begin(), bytes.end(), Q.USB_Bytes_Buffer.begin() + 2);
  Board_Uti::Send_Buffer(static_cast<int32_t>(2 + n));
  Data = Data.subspan(bytes.size());
}

void Store_Data(std::span<uint8_t>& Data, int32_t Length) {
  const auto n = static_cast<std::size_t>(std::clamp(Length / 16, 0, 255));
  Board_Uti::Send_Command({9, static_cast<uint8_t>(n)});
  if (n == 0) return;
  // The full reply is read even when Data has room for less, so that no leftover byte is taken for
  // the next answer; the surplus is dropped.
  Board_Uti::Read_Reply(static_cast<int32_t>(n));
  const std::size_t kept = std::min(n, Data.size());
  std::copy_n(Q.USB_Bytes_Buffer.begin(), kept, Data.begin());
  Data = Data.subspan(kept);
}

// ---- Operations

TPld_Signature_2032E Read_Lattice_Signature() {
  return Isp_Operation([] {
    Start_Isp();
    Shift_Command_And_Change_State(Isp_Read_Signature);
    Execute_Command();
    Wait_us(Execute_Wait_us);
    Change_State();
    Shift_Command_And_Change_State(Isp_Data_Shift);
    std::array<uint8_t, sizeof(TPld_Signature_2032E)> bytes{};
    std::span<uint8_t> into(bytes);
    Store_Data(into, Half_Row_Bits);
    // Q changes only once the half row has arrived, so a link failure before this point leaves the
    // earlier signature in place.
    std::memcpy(&Q.Pld_Hard_Signature, bytes.data(), bytes.size());
    Change_State();
    End_Isp();
    return Q.Pld_Hard_Signature;
  });
}

void Read_Options_From_Signature(const TPld_Signature_2032E& Signature) {
  if (Q.Simul) {
    g_display.Show_Signature("SIMUL", -1);
    return;
  }
  std::string version(reinterpret_cast<const char*>(Signature.Pld_Version.data()), Signature.Pld_Version.size());
  version.resize(std::strlen(version.c_str()));  // a short text ends at its first zero byte
  // SN_Low 44 and SN_High 1 show as 300.
  g_display.Show_Signature(version, Signature.SN_Low + 256 * Signature.SN_High);
}

bool Read_Lattice_Data(TLattice_Bin_File_2032E& Image) {
  // Fills Image.Data only and leaves Image.Signature alone. Row 1 goes to bytes 0-39 and row 2 to
  // bytes 40-79, the low half first. A quit is tested between rows, never within one.
  return Isp_Operation([&Image] {
    Start_Isp();
    std::span<uint8_t> data(Image.Data.data(), Image.Data.size());
    for (int32_t r = 1; r <= Pld_Rows; ++r) {
      if (Show_And_Quit_Pending("Reading " + Percent(r) + " %")) {
        End_Isp();
        return false;
      }
      Shift_Command_And_Change_State(Isp_Address_Shift);
      Shift_Adresse(r, Pld_Rows);
      Change_State();
      Shift_Command_And_Change_State(Isp_Read_Row_Low);
      Read_Step(data);
      Shift_Command_And_Change_State(Isp_Read_Row_High);
      Read_Step(data);
    }
    End_Isp();
    return true;
  });
}

int32_t Verify_Lattice(const TLattice_Bin_File_2032E& Image) {
  int32_t result = 0;
  // This is a complete operation of its own that opens and closes the port before the rows are
  // read, and it overwrites Q.Pld_Hard_Signature. When both parts differ the result is 3.
  if (!(Read_Lattice_Signature() == Image.Signature)) result |= 1;
  // Rows a quit left unread count as different: nothing was verified there.
  auto read = std::make_unique<TLattice_Bin_File_2032E>();
  if (!Read_Lattice_Data(*read) || !(read->Data == Image.Data)) result |= 2;
  return result;
}

int32_t Program_Lattice(const TLattice_Bin_File_2032E& Image) {
  // Rows are written in the order Read_Lattice_Data reads them, so Verify_Lattice can compare the
  // bytes directly. Unlike in reading, the data is shifted in before the instruction that uses it.
  return Isp_Operation([&Image] {
    Start_Isp();
    if (Show_And_Quit_Pending("Erasing...")) {
      End_Isp();
      return Err_Interrupted;
    }
    Shift_Command_And_Change_State(Isp_Bulk_Erase);
    Execute_Command();
    Wait_us(Erase_Wait_us);
    Fin_Pgm_Go_Back();
    // From here on the PLD is being rewritten: a quit waits for the end.
    Show_And_Quit_Pending("Progr. signature...");
    Shift_Command_And_Change_State(Isp_Data_Shift);
    // The signature goes out as raw memory, so the member layout of TPld_Signature_2032E is what
    // the PLD stores.
    std::span<const uint8_t> signature(reinterpret_cast<const uint8_t*>(&Image.Signature), sizeof Image.Signature);
    Shift_Data(signature, Half_Row_Bits);
    Program_Step(Isp_Program_Signature);
    std::span<const uint8_t> data(Image.Data.data(), Image.Data.size());
    for (int32_t r = 1; r <= Pld_Rows; ++r) {
      Show_And_Quit_Pending("Programing " + Percent(r) + " %");
      Shift_Command_And_Change_State(Isp_Address_Shift);
      Shift_Adresse(r, Pld_Rows);
      Change_State();
      Shift_Command_And_Change_State(Isp_Data_Shift);
      Shift_Data(data, Half_Row_Bits);
      Program_Step(Isp_Program_Row_Low);
      Shift_Command_And_Change_State(Isp_Data_Shift);
      Shift_Data(data, Half_Row_Bits);
      Program_Step(Isp_Program_Row_High);
    }
    End_Isp();
    return 0;
  });
}

// ---- JEDEC conversion

std::optional<std::array<uint8_t, Pld_Data_Bytes>> Jedec_Fuses(std::span<const uint8_t> Text) {
  constexpr int32_t Lines_Per_Row = 4;
  constexpr std::size_t Line_Chars = 80;
  constexpr std::size_t Line_Bytes = Line_Chars / 8;
  if (static_cast<int64_t>(Text.size()) > Jedec_Max_Bytes) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(Text.data()), Text.size());
  const std::size_t field = text.find("L00000");
  if (field == std::string_view::npos) return std::nullopt;
  const std::size_t field_end = text.find('\n', field);
  if (field_end == std::string_view::npos) return std::nullopt;

  std::array<uint8_t, Pld_Data_Bytes> data{};
  std::size_t p = field_end + 1;
  // Text row 0 starts at image byte 133 x 40 = 5320, text row 133 at byte 0.
  for (int32_t row = 0; row < Pld_Rows; ++row) {
    // The text's rows go to the image from its last row to its first.
    const std::size_t at = static_cast<std::size_t>(Pld_Rows - 1 - row) * Pld_Row_Bytes;
    for (int32_t line = 0; line < Lines_Per_Row; ++line) {
      // p never passes the end of the text, as each step below is tested first, so this unsigned
      // difference cannot wrap.
      if (text.size() - p < Line_Chars) return std::nullopt;
      for (std::size_t i = 0; i < Line_Chars; ++i) {
        const char c = text[p + i];
        if (c != '0' && c != '1') return std::nullopt;
        if (c == '1') data[at + static_cast<std::size_t>(line) * Line_Bytes + i / 8] |= 0x80 >> (i % 8);
      }
      p += Line_Chars;
      if (row == Pld_Rows - 1 && line == Lines_Per_Row - 1) break;  // what ends the last line does not matter
      if (p < text.size() && text[p] == '\r') ++p;
      if (p >= text.size() || text[p] != '\n') return std::nullopt;
      ++p;
    }
  }
  return data;
}

std::string Jedec_Image_File_Name(const std::string& File_Name) {
  // "Board_v2.jed" becomes "BOARD_V2.BIN" in the same folder, with "BOARD_V" as its signature
  // text.
  return os::Extract_File_Dir(File_Name) + Jedec_Base_Name(File_Name) + ".BIN";
}

std::string Jedec_Signature_Version(const std::string& File_Name) { return Jedec_Base_Name(File_Name).substr(0, 7); }

bool Convert_Jedec_To_Bin(const std::string& File_Name) {
  if (!Jedec_Extension(File_Name)) return Refuse_Jedec();
  std::vector<uint8_t> text;
  {
    os::Binary_File f;
    f.Open_Read(File_Name);
    // Tested before the buffer is sized, so a huge file costs no memory.
    if (f.Size() > Jedec_Max_Bytes) return Refuse_Jedec();
    text.resize(static_cast<std::size_t>(f.Size()));
    f.Read(text.data(), static_cast<int64_t>(text.size()));
    f.Close();
  }
  const std::optional<std::array<uint8_t, Pld_Data_Bytes>> fuses = Jedec_Fuses(text);
  if (!fuses) return Refuse_Jedec();

  // Up to here Q.Pld_2032E is untouched: a refused text leaves the former image in memory.
  TLattice_Bin_File_2032E& image = Q.Pld_2032E;
  // Clearing first leaves zeros behind a short version text and a serial number of 0.
  image.Signature = TPld_Signature_2032E{};
  const std::string version = Jedec_Signature_Version(File_Name);
  std::copy(version.begin(), version.end(), image.Signature.Pld_Version.begin());
  std::copy(fuses->begin(), fuses->end(), image.Data.begin());
  os::Write_File_Atomic(Jedec_Image_File_Name(File_Name), &image, sizeof image);
  return true;
}

std::optional<TLattice_Bin_File_2032E> Image_From_Bytes(std::span<const uint8_t> Bytes) {
  if (Bytes.size() != sizeof(TLattice_Bin_File_2032E)) return std::nullopt;
  TLattice_Bin_File_2032E image;
  // The file has the memory layout of the struct, so a change to its members changes the file
  // format.
  std::memcpy(&image, Bytes.data(), sizeof image);
  return image;
}

bool Read_Image_File(const std::string& File_Name, TLattice_Bin_File_2032E& Image) {
  constexpr int64_t Image_Bytes = sizeof(TLattice_Bin_File_2032E);
  std::vector<uint8_t> bytes;
  try {
    os::Binary_File f;
    f.Open_Read(File_Name);
    // A file of another size is not read at all (it may be huge).
    if (f.Size() == Image_Bytes) {
      bytes.resize(static_cast<std::size_t>(Image_Bytes));
      f.Read(bytes.data(), Image_Bytes);
    }
  } catch (const EIn_Out_Error& e) {
    gui::Message_Box("The PLD image file " + File_Name + " cannot be read: " + e.what(), "PLD");
    return false;
  }
  // A file of the wrong size has left bytes empty, which is refused here as well.
  const std::optional<TLattice_Bin_File_2032E> image = Image_From_Bytes(bytes);
  if (!image) {
    gui::Message_Box("The file " + File_Name + " is not a PLD image: it must hold exactly " +
                         std::to_string(Image_Bytes) + " bytes.",
                     "PLD");
    return false;
  }
  Image = *image;
  return true;
}

bool Write_Image_File(const std::string& File_Name, const TLattice_Bin_File_2032E& Image) {
  // Only EIn_Out_Error becomes a message; other exceptions reach the caller.
  try {
    os::Write_File_Atomic(File_Name, &Image, sizeof Image);
  } catch (const EIn_Out_Error& e) {
    gui::Message_Box("The PLD image file " + File_Name + " cannot be written: " + e.what(), "PLD");
    return false;
  }
  return true;
}

}  // namespace Lattice
