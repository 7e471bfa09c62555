/*
 * Describes a release as a profile and switches the program over to it. The profile carries two
 * converters for one slot of a file's parameter vector, which divide by ten on the way out and
 * multiply by ten on the way in. Installing puts the profile in force first, then the USB driver,
 * transport and link, and last the IQ record builder and the window handlers.
 */
#include "release4/Install_Release4.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>

#include "engine/Board_Transport.h"
#include "engine/Instrument_Link.h"
#include "engine/Quor_Const.h"
#include "engine/Run_Applic.h"
#include "release4/Debug4.h"
#include "release4/FT245_cmd.h"
#include "release4/Get_IQ_Data.h"
#include "release4/Main_Scr4.h"
#include "release4/Probes4.h"
#include "release4/Ryn4_Link.h"

namespace {

constexpr int32_t Slot_Sound_Speed_Dist = 62;
// The release-4 unit of the reference distance: 0.1 mm, against 0.01 mm.
constexpr int64_t Sound_Speed_Dist_Factor = 10;

void Vector_To_File(std::span<int32_t> Slots) {
  // Slot 62 needs at least 63 entries; a shorter vector is left as it is.
  if (Slots.size() <= Slot_Sound_Speed_Dist) return;
  int32_t& v = Slots[Slot_Sound_Speed_Dist];
  // Rounded to the nearest, halves away from zero: 4505 stays 451.
  const int64_t x = v;
  // The division drops the fraction, so half the factor is added with the value's own sign: -4505
  // becomes -4510 / 10 = -451. In 64 bits the addition cannot overflow near the ends of the range.
  v = static_cast<int32_t>((x >= 0 ? x + Sound_Speed_Dist_Factor / 2 : x - Sound_Speed_Dist_Factor / 2) /
                           Sound_Speed_Dist_Factor);
}

void Vector_From_File(std::span<int32_t> Slots) {
  if (Slots.size() <= Slot_Sound_Speed_Dist) return;
  int32_t& v = Slots[Slot_Sound_Speed_Dist];
  // Limited instead of wrapping: 300,000,000 becomes 2,147,483,647.
  v = static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} * Sound_Speed_Dist_Factor, INT32_MIN, INT32_MAX));
}

}  // namespace

const TRelease& Release4_Profile() {
  // Built on the first call and kept until the program ends, so the address given to
  // Install_Release stays valid.
  static const TRelease release4 = [] {
    TRelease r;
    r.Version_Txt = "4.03.4";
    r.Last_Ladder_Step = 13;
    r.Newest_File_Version = 4034;
    r.Simulated_Models = {Model_RynC, Model_RynD};
    r.SX_Versions_Driven = {"4.4", "4.5"};
    r.SX_Versions_Simulated = {};
    r.Vector_To_File = Vector_To_File;
    r.Vector_From_File = Vector_From_File;
    r.MD_Fast_Access_Panel = false;
    r.Simul_Sets_Aliasing_Ctrl_2 = false;
    // The release's table numbers the same two probes of 2 MHz differently.
    r.Default_Tr_Data_Emi_Indice = 2;
    r.Default_Tr_Data_Rec_Indice = 5;
    return r;
  }();
  return release4;
}

void Install_Release4(TMain_Scr& Main, TMain_Packages_Scr& Packages, TMain_Debug& Debug, usb::Ftdi_Driver* Driver) {
  Install_Release(&Release4_Profile());

  FT245_cmd::Reset_State();
  FT245_cmd::Set_Driver(Driver);
  Install_Board_Transport(&Release4::FT245_Transport());
  static TRyn4_Link Link;
  // A new installation overwrites the same static object, so its address stays the same while the
  // window and driver pointers are renewed.
  Link = TRyn4_Link(&Packages, Driver);
  Install_Instrument_Link(&Link);

  Run_Applic::Set_IQ_Record_Builder(Run_Applic::Get_IQ_Data);
  Main_Scr4::Install(Main);
  Probes4::Install(Main);
  Debug4::Install(Debug);
}
