#pragma once
// The previous release's 2D/3D probes: a table built into the program, with
// no catalogue file and no catalogue panel. Its entries are numbered as that
// release's files number their emitter and receiver, so that the file ladder
// of the current release renumbers them onto the same probes.
#include <cstdint>

#include "engine/Quor_Data_MD.h"

class TMain_Scr;

namespace Probes4 {

// The table's size and the entry that closes the entries in use.
constexpr int32_t Nb_Entries = 33;
constexpr int32_t Vide_Entry = 18;

// Entry k of the table (0 <= k < Nb_Entries): reference and beam values;
// entries from Vide_Entry on are "vide".
TTR_Data Entry(int32_t k);

// The table into the catalogue in memory (the entries the catalogue holds;
// those from "vide" on are free) and the probe lists of both windows filled
// from it in table order.
void Ini_ZUZ_MD_Probes_Parameters();

// Installs the table as the 2D/3D services' probe loader and takes the
// "Define probes" buttons off the probe-geometry panels of the main window
// and of the simulation window (when it exists), and off the main window's
// 2D/3D operating-parameters panel.
void Install(TMain_Scr& Main);

}  // namespace Probes4
