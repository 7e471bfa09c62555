#pragma once
// The release in force. One code base builds both programs: the current
// release (Quorview, 6.07.3) and the previous one (Quorview4, 4.03.4). What
// differs between them in the shared subsystems is read here at run time:
// the version written into every file identifier, the configuration record
// and the firmware image names, how far the version ladder of measurement
// files goes and the newest file version a reader takes, the models the
// simulation start window offers, the microcontroller versions the start-up
// accepts, and the meaning of a channel vector in the files a release writes.
//
// The current release is the default; the previous release's main() installs
// its own record at start-up, and Reset_All_Services puts the default back.
//   Install_Release(&my_release);  ...  Release().Version()   // 4034
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TRelease {
  // The program's version text ("6.07.3"): file identifiers ("BINQUORV" +
  // text), the firmware image identifier ("QUORBIN_" + text), the software
  // version shown in the Help menu.
  std::string Version_Txt;
  // The last step of the version ladder that measurement files of older
  // versions run through (16: the current form).
  int32_t Last_Ladder_Step = 16;
  // The newest file version a reader takes; a file of a later version is
  // refused. 0: every version is read.
  int32_t Newest_File_Version = 0;
  // The instrument models the simulation start window offers, in the order
  // of its buttons (Model_RynC, Model_RynD, Model_RynE).
  std::vector<int32_t> Simulated_Models;
  // Versions of the board microcontroller ("high nibble.low nibble") with
  // which the instrument is driven, and those with which the connected model
  // is simulated without a message; any other version is refused.
  std::vector<std::string> SX_Versions_Driven;
  std::vector<std::string> SX_Versions_Simulated;
  // A channel's 256-slot parameter vector as a measurement file of this
  // release carries it, from the form the program works with (applied to
  // the header the writer fills), and back (applied to a file's vectors after
  // the ladder). nullptr: the same form.
  void (*Vector_To_File)(std::span<int32_t> Slots) = nullptr;
  void (*Vector_From_File)(std::span<int32_t> Slots) = nullptr;
  // Whether the 2D/3D mode has its fast-access panel beside the plots
  // (without it the 2D/3D values are set in the modal panel only).
  bool MD_Fast_Access_Panel = true;
  // Whether the 2D/3D simulation window, once shown, sets the de-aliasing
  // display word to show the second curve of the triple only.
  bool Simul_Sets_Aliasing_Ctrl_2 = true;
  // The 2D/3D probe pair of the factory parameters, as entries of the
  // release's probe table: a 2 MHz emitter with 2 MHz receivers.
  int32_t Default_Tr_Data_Emi_Indice = 4;
  int32_t Default_Tr_Data_Rec_Indice = 7;

  // The version number of Version_Txt (6073).
  int32_t Version() const;
  // Whether the simulation start window offers the model.
  bool Offers_Model(int32_t Model) const;
};

// The current release: 6.07.3, ladder to its end, every file version, the
// three models, microcontroller 4.5 driven and 4.4 simulated.
const TRelease& Current_Release();

// The release in force (never nil).
const TRelease& Release();
// Installs a release (nullptr: the current one). The caller keeps it alive
// until Reset_All_Services.
void Install_Release(const TRelease* R);
